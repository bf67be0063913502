// Particle effects: emission timing, placement, trails, fading and the
// effects collisions make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ecs/ecsystem.h"
#include "mk.h"
#include "render_world.h"
#include "systems/collisiongroups.h"
#include "systems/graphicssystem.h"
#include "systems/particlesystem.h"

namespace {

// The particle system runs here without physics or collision systems. Tests emit the collision
// events themselves and advance time with Step, so an entity moves only when a test moves it.
class Particles : public WindowTest {
protected:
    // The sheets must be written before the graphics system is added, because adding it loads the
    // catalogue. The particle system comes last, since it is built with the pointer to the
    // graphics system.
    void SetUp() override {
        WindowTest::SetUp();
        // Sheets of known sizes: every frame of them is 16 x 16 pixels but the rocks' 10 x 10.
        ASSERT_TRUE(WriteFlatPng(resources.path + "Gameplay/Particles/Particle_Smoke_SpriteSheet.png", 64, 16));
        ASSERT_TRUE(WriteFlatPng(resources.path + "Gameplay/Particles/Particle_Explosion_SpriteSheet.png", 80, 16));
        ASSERT_TRUE(WriteFlatPng(resources.path + "Gameplay/Particles/Particle_Rocks_SpriteSheet.png", 40, 70));
        ASSERT_TRUE(
            WriteFlatPng(resources.path + "Gameplay/Particles/Particle_SparkExplosionWhite_SpriteSheet.png", 80, 16));
        ASSERT_TRUE(WriteFlatPng(resources.path + "Gameplay/Particles/Trail.png", 16, 4));
        ASSERT_TRUE(WriteFlatPng(resources.path + "Gameplay/PowerUps/PowerUpText_Star.png", 64, 32));
        graphics = new GraphicsSystem;
        graphics->resourceFolder = resources.path;
        world.Add(graphics, "Graphics");
        particles = world.Add(new ParticleSystem(graphics), "Particle");
    }

    // One step of the particle system and the frame's deletion pass.
    void Step(float dt = kFixedStep) {
        // Update marks what has ended and the flush removes it, so the pools read after a step
        // hold just the survivors. Pointers to ended particles or spawners are dead from then on.
        particles->Update(dt);
        world.entities.FlushDeletionQueue();
    }
    // Follows the pool's linked list from its head. Tests rely on its order, with the oldest
    // entity first and new ones at the end, when they use an index or back(). The result is a
    // snapshot and has to be taken again after each step.
    std::vector<BaseEntity*> Pool(EntityKind kind) const {
        std::vector<BaseEntity*> entities;
        for (BaseEntity* e = world.entities.Head(kind); e; e = e->next) entities.push_back(e);
        return entities;
    }
    std::vector<BaseEntity*> Emitted() const { return Pool(EntityKind::Particle); }
    std::vector<ParticleSpawnerComponent*> Spawners() const {
        std::vector<ParticleSpawnerComponent*> spawners;
        for (BaseEntity* e : Pool(EntityKind::ParticleSpawner))
            spawners.push_back(e->GetComponent<ParticleSpawnerComponent>());
        return spawners;
    }
    // An entity of `kind` at (x, y) whose collision component is in `group`.
    BaseEntity* Collider(EntityKind kind, std::uint32_t group, float x, float y, float rotation = 0.0f) {
        BaseEntity* e = world.New(kind, "Collider");
        e->GetComponent<CollisionComponent>()->groups.push_back(group);
        auto* transform = e->GetComponent<TransformComponent>();
        transform->position = MKVec2{x, y};
        transform->rotation = rotation;
        return e;
    }
    // A Vorm head whose body is one segment and a tail; returns the head.
    BaseEntity* Vorm(int player, MKVec2 tailAt, float tailRotation) {
        // Collision groups pair up by player: 2 * player is the head and 2 * player + 1 the body,
        // so player 1 gets groups 2 and 3.
        BaseEntity* head = Collider(EntityKind::VormHead, 2u * player, tailAt.x + 100, tailAt.y);
        auto* vorm = head->GetComponent<VormHeadComponent>();
        vorm->player = static_cast<std::uint16_t>(player);
        vorm->body.push_back(Collider(EntityKind::VormBody, 2u * player + 1, tailAt.x + 50, tailAt.y));
        BaseEntity* tail = world.New(EntityKind::VormTail, "Tail");
        tail->GetComponent<TransformComponent>()->position = tailAt;
        tail->GetComponent<TransformComponent>()->rotation = tailRotation;
        // The tail has to be the last entry, as the trail tests reach it through body.back(). It
        // gets no collision group.
        vorm->body.push_back(tail);
        return head;
    }
    // Builds the event as the collision code would send it. The order matters: the first is the
    // one that struck, the second the one that was hit.
    static Events::EV_PLAYER_COLLISION Hit(BaseEntity* a, BaseEntity* b) {
        return {a->GetComponent<CollisionComponent>(), b->GetComponent<CollisionComponent>()};
    }
    static const MKVec2& At(BaseEntity* e) { return e->GetComponent<TransformComponent>()->position; }
    static float Alpha(BaseEntity* e) { return e->GetComponent<DrawComponent>()->color.a; }

    TempFolder resources;
    World world;
    GraphicsSystem* graphics = nullptr;
    ParticleSystem* particles = nullptr;
};

// A preset whose picture is not in the catalogue would draw nothing at all.
TEST(ParticlePresets, EveryPresetDrawsAPictureOfTheCatalogue) {
    int withPreset = 0;
    // Runs over the values a std::uint8_t can hold, so a preset added later is checked without a
    // change here. Types without a preset give null and are skipped.
    for (int type = 0; type < 256; ++type) {
        const char* key = ParticleSystem::PresetPicture(static_cast<std::uint8_t>(type));
        if (!key) continue;
        ++withPreset;
        bool known = false;
        // Compares the characters, since equal keys in the two tables need not share an address.
        for (const TextureCatalogueEntry& entry : kTextureCatalogue) known = known || std::strcmp(entry.key, key) == 0;
        EXPECT_TRUE(known) << "effect type " << type << " draws \"" << key << "\"";
    }
    EXPECT_EQ(withPreset, 7);  // rock burst to spark
    // The power-up word has no fixed picture, because it depends on the kind that was picked up.
    EXPECT_EQ(ParticleSystem::PresetPicture(EffectPowerUpText), nullptr);
}

// A burst takes two steps to finish: the first emits its particles and leaves the spawner in
// place, the second removes the spawner. The particles outlive it.
TEST_F(Particles, BurstEmitsOnceInTheStepAfterCreationAndEndsInTheNext) {
    const struct {
        std::uint8_t type;
        std::size_t count;
        float size;  // frame size times the preset scale
        int layer;
    } cases[] = {{EffectExplosion, 1, 16 * 1.7f, 6}, {EffectRockBurst, 10, 10 * 1.7f, 6}};
    for (const auto& c : cases) {
        BaseEntity* building = Collider(EntityKind::StaticObject, CollisionGroup::Building, 30, 40);
        // Creating the effect makes just the spawner; the particles appear in the next update.
        particles->CreateEffect(building->GetComponent<TransformComponent>(), c.type);
        EXPECT_TRUE(Emitted().empty());

        Step();
        const std::vector<BaseEntity*> emitted = Emitted();
        ASSERT_EQ(emitted.size(), c.count) << int(c.type);
        EXPECT_EQ(Spawners().size(), 1u);
        for (BaseEntity* p : emitted) {
            EXPECT_FLOAT_EQ(At(p).x, 30.0f);
            EXPECT_FLOAT_EQ(At(p).y, 40.0f);
            // The preset scale is multiplied by the frame's side: 16 * 1.7 = 27.2 for the
            // explosion and 10 * 1.7 = 17 for the rocks.
            EXPECT_FLOAT_EQ(p->GetComponent<TransformComponent>()->scale.x, c.size);
            EXPECT_EQ(p->GetComponent<DrawComponent>()->layer, c.layer);
            const AnimationClip& clip = p->GetComponent<AnimationComponent>()->clips.at(0);
            // Particles may start at different frames of their sheet, so the check is for the
            // valid range and not for one frame.
            EXPECT_GE(clip.currentFrame, 0);
            EXPECT_LT(clip.currentFrame, clip.columns * clip.rows);
        }

        Step();
        EXPECT_TRUE(Spawners().empty()) << int(c.type);
        EXPECT_EQ(Emitted().size(), c.count) << int(c.type);
        // Ends the particles of this case, so the next one starts from an empty pool and its
        // counts hold.
        particles->OnDeactivate();
        world.entities.FlushDeletionQueue();
    }
}

TEST_F(Particles, ContinuousSpawnerEmitsAtMostOneBatchAStep) {
    BaseEntity* body = Collider(EntityKind::VormBody, CollisionGroup::P2Body, 0, 0);
    ParticleSpawnerComponent* hit = particles->CreateEffect(body->GetComponent<TransformComponent>(), EffectHit);
    // A step of 1/45 s covers about 22 of these intervals, yet a single batch of three comes out.
    // This keeps a long step or a tiny interval from flooding the pool.
    hit->emitInterval = 0.001f;  // many intervals in one step
    Step();
    EXPECT_EQ(Emitted().size(), 3u);
    Step();
    EXPECT_EQ(Emitted().size(), 6u);

    // At its own 0.05 s interval it emits in the steps the timer crosses it,
    // and stops once its 0.3 s are over.
    hit->emitInterval = 0.05f;
    // Starts the timer afresh, so that the counts below do not depend on what the first two steps
    // left in it.
    hit->emitTimer = 0.0f;
    std::vector<std::size_t> counts;
    for (int i = 0; i < 6; ++i) {
        Step();
        counts.push_back(Emitted().size());
    }
    // The time left over is kept after a batch. The timer reads 0.022, 0.044, then 0.067, which
    // emits and leaves 0.017; then 0.039 and 0.061, which emits again in step five. Setting it to
    // 0 after each batch would delay that second one to step six.
    EXPECT_EQ(counts, (std::vector<std::size_t>{6, 6, 9, 9, 12, 12}));
    // The two steps at the start and the six above count as well, so this loop ends at step 15, or
    // 0.333 s.
    for (int i = 0; i < 7; ++i) Step();  // 15 steps of 1/45 s use up 0.3 s
    EXPECT_TRUE(Spawners().empty());
}

TEST_F(Particles, TrailsFollowEachTailFromAlternatingSlots) {
    BaseEntity* one = Vorm(0, MKVec2{100, 50}, 0.0f);
    BaseEntity* two = Vorm(1, MKVec2{-100, -50}, 1.5707964f);
    // Nothing has asked for trails so far; the first update finds the two heads and makes one for
    // each.
    Step();
    ASSERT_EQ(particles->TrailCount(), 2);
    // The colours tell the trails apart: trail 0 belongs to player 0 and trail 1 to player 1, in
    // numbers that start at 0.
    EXPECT_EQ(particles->Trail(0)->particleColor.b, 0.45f);
    EXPECT_EQ(particles->Trail(1)->particleColor.r, 0.5f);
    EXPECT_TRUE(Emitted().empty());  // 1/45 s is short of the 0.03 s interval

    Step();
    std::vector<BaseEntity*> emitted = Emitted();
    // After two steps the timer stands at 0.044 s, past the 0.03 s interval, so each trail emits
    // its two particles. Those of trail 0 come first in the pool.
    ASSERT_EQ(emitted.size(), 4u);
    // Player 1's tail points along x: 10 ahead, then 20 to one side along the
    // x slot and nothing along y.
    for (int i = 0; i < 2; ++i) {
        // The absolute value accepts either side, so x may be 90 or 130.
        EXPECT_FLOAT_EQ(std::abs(At(emitted[i]).x - 110.0f), 20.0f);
        EXPECT_NEAR(At(emitted[i]).y, 50.0f, 1e-4f);
        EXPECT_EQ(emitted[i]->GetComponent<TransformComponent>()->scale.x, 5.0f * 16);
    }
    // Player 2's tail points along y: 10 ahead and 20 to a side.
    for (int i = 2; i < 4; ++i) {
        EXPECT_NEAR(At(emitted[i]).x, -100.0f, 1e-3f);
        // Ahead is now along y: -50 + 10 = -40, and a side step of 20 gives -60 or -20.
        EXPECT_NEAR(std::abs(At(emitted[i]).y + 40.0f), 20.0f, 1e-3f);
    }
    // Each particle takes both slots in turn: x the first, y the second.
    EXPECT_EQ(particles->Trail(0)->spreadSlot, 1);

    // The trail follows the live tail.
    one->GetComponent<VormHeadComponent>()->body.back()->GetComponent<TransformComponent>()->position = MKVec2{0, 0};
    Step();
    emitted = Emitted();
    // The 0.014 s left over plus 0.022 s passes the interval again, so this single step adds four
    // particles.
    ASSERT_EQ(emitted.size(), 8u);
    EXPECT_FLOAT_EQ(std::abs(At(emitted[4]).x - 10.0f), 20.0f);

    // A tail that is gone leaves its trail at the last place it was seen.
    world.entities.DeleteEntity(two->GetComponent<VormHeadComponent>()->body.back());
    two->GetComponent<VormHeadComponent>()->body.pop_back();
    // Two steps are needed: the timer has 0.007 s left, reaches 0.029 s in the first and passes
    // 0.03 s in the second.
    Step();
    Step();
    emitted = Emitted();
    ASSERT_GE(emitted.size(), 12u);
    EXPECT_NEAR(At(emitted.back()).x, -100.0f, 1e-3f);

    // A new set of trails replaces the old ones.
    ParticleSpawnerComponent* old = particles->Trail(0);
    // The new trails are made in this call, without waiting for an update, and the flush then
    // removes the old ones.
    particles->ResetTrails();
    world.entities.FlushDeletionQueue();
    ASSERT_EQ(particles->TrailCount(), 2);
    EXPECT_EQ(Spawners().size(), 2u);
    for (ParticleSpawnerComponent* s : Spawners()) EXPECT_NE(s, old);
}

TEST_F(Particles, ParticlesFadeOverTheirLifeUnlessTheyDoNot) {
    const struct {
        std::uint8_t type;
        float lifetime;
        bool fades;
    } cases[] = {{EffectRockBurst, 2.0f, true}, {EffectExplosion, 0.5f, false}};
    for (const auto& c : cases) {
        BaseEntity* building = Collider(EntityKind::StaticObject, CollisionGroup::Building, 0, 0);
        particles->CreateEffect(building->GetComponent<TransformComponent>(), c.type);
        // A coarse step keeps the loop short: 20 steps for the rocks' 2 s and 5 for the
        // explosion's 0.5 s.
        const float dt = 0.1f;
        Step(dt);
        BaseEntity* first = Emitted().at(0);
        // The step that emits a particle does not age it, so it still has its full alpha.
        EXPECT_EQ(Alpha(first), 1.0f);
        // Rounds to the nearest whole number, because 0.1 has no exact float value and cutting off
        // the fraction could lose a step.
        const int steps = static_cast<int>(std::lround(c.lifetime / dt));
        for (int k = 1; k < steps; ++k) {
            Step(dt);
            // The oldest particle must still be the same one; otherwise the alpha below would
            // belong to another.
            ASSERT_EQ(Emitted().at(0), first);
            // Alpha falls in a straight line with age: a rock after five steps has 1 - 5 * 0.1 / 2
            // = 0.75.
            EXPECT_NEAR(Alpha(first), c.fades ? 1.0f - k * dt / c.lifetime : 1.0f, 1e-4f) << int(c.type) << " " << k;
        }
        // The next step uses up its life and the one after ends it.
        Step(dt);
        Step(dt);
        EXPECT_TRUE(Emitted().empty()) << int(c.type);
    }
}

TEST_F(Particles, RamsAndHeadOnMeetingsScaleTheHitByDamage) {
    // The ram factors fit 0.5 + 0.33 times the attacker's damage: 6 gives 2.48 and 2 gives 1.16.
    // When two heads meet, both damages count, and 6 with 2 gives 1.78. Each factor is multiplied
    // by the preset scale of 1.7.
    const struct {
        const char* what;
        std::uint32_t a, b;
        int damageA, damageB;
        float scale;
    } cases[] = {
        {"player 1 rams at speed 400", CollisionGroup::P1Head, CollisionGroup::P2Body, 6, 2, 1.7f * 2.48f},
        {"player 2 rams", CollisionGroup::P2Head, CollisionGroup::P1Body, 2, 6, 1.7f * 1.16f},
        {"head-on", CollisionGroup::P1Head, CollisionGroup::P2Head, 6, 2, 1.7f * 1.78f},
    };
    for (const auto& c : cases) {
        BaseEntity* attacker = Collider(EntityKind::VormHead, c.a, 0, 0);
        attacker->GetComponent<VormHeadComponent>()->damage = c.damageA;
        // Odd groups are bodies and even ones heads, so the entity's kind follows from its group.
        BaseEntity* struck = Collider(c.b % 2 ? EntityKind::VormBody : EntityKind::VormHead, c.b, -20, 70);
        // A body has no head component, so its damageB is not stored anywhere and cannot affect
        // the result.
        if (auto* head = struck->GetComponent<VormHeadComponent>()) head->damage = c.damageB;
        // The handler runs inside Emit, so the spawner exists before any step is taken.
        world.events.Emit(Hit(attacker, struck));
        ASSERT_EQ(Spawners().size(), 1u) << c.what;
        ParticleSpawnerComponent* hit = Spawners()[0];
        EXPECT_EQ(hit->effectType, EffectHit);
        EXPECT_NEAR(hit->particleScale.x, c.scale, 1e-4f) << c.what;
        for (int i = 0; i < 3; ++i) Step();  // the first 0.05 s interval ends in the third step
        ASSERT_EQ(Emitted().size(), 3u) << c.what;
        // Sprites of 16-pixel frames: about 4.2 x the picture for the hardest ram.
        EXPECT_NEAR(Emitted()[0]->GetComponent<TransformComponent>()->scale.x, c.scale * 16, 1e-3f) << c.what;
        // The effect sits where the struck entity is, at x = -20, and not at the attacker's 0.
        EXPECT_FLOAT_EQ(At(Emitted()[0]).x, -20.0f);
        // Switching off ends particles but not spawners, and this one still has time to run. It is
        // deleted by hand so that the next case finds exactly one spawner.
        particles->OnDeactivate();
        world.entities.DeleteEntity(hit->owner);
        world.entities.FlushDeletionQueue();
    }
}

// The same building is hit twice, first by a projectile and then by a head, so the difference
// comes from what struck it and not from the building.
TEST_F(Particles, KnockedDownBuildingsExplodeAndShedRubble) {
    BaseEntity* building = Collider(EntityKind::StaticObject, CollisionGroup::Building, 300, -200);
    BaseEntity* moon = Collider(EntityKind::Projectile, CollisionGroup::Projectile, 0, 0);
    world.events.Emit(Hit(moon, building));
    EXPECT_TRUE(Spawners().empty());  // projectiles make no rubble

    world.events.Emit(Hit(Collider(EntityKind::VormHead, CollisionGroup::P2Head, 0, 0), building));
    const std::vector<ParticleSpawnerComponent*> spawners = Spawners();
    // The spawners are indexed next, explosion first, so a wrong count has to stop the test.
    ASSERT_EQ(spawners.size(), 2u);
    EXPECT_EQ(spawners[0]->effectType, EffectExplosion);
    EXPECT_EQ(spawners[1]->effectType, EffectRockBurst);
    for (ParticleSpawnerComponent* s : spawners) {
        EXPECT_EQ(s->emitterTransform.position.x, 300.0f);
        EXPECT_EQ(s->emitterTransform.position.y, -200.0f);
    }
}

TEST_F(Particles, PowerUpPickUpSparksAndRaisesItsWord) {
    // The spark's red channel follows the player: 0.5 for player 2's head and 0 for player 1's.
    // Kind 6 has no word picture, and it must not break the effect.
    const struct {
        std::uint32_t head;
        std::uint8_t kind;
        bool word;  // a word picture exists for the kind
        float sparkRed;
    } cases[] = {{CollisionGroup::P2Head, 1, true, 0.5f}, {CollisionGroup::P1Head, 6, false, 0.0f}};
    for (const auto& c : cases) {
        BaseEntity* head = Collider(EntityKind::VormHead, c.head, 40, 10);
        BaseEntity* pickup = Collider(EntityKind::PowerUpHolder, CollisionGroup::PowerUp, 60, 10);
        pickup->GetComponent<PowerUpHolderComponent>()->powerUpKind = c.kind;
        world.events.Emit(Hit(head, pickup));
        std::vector<ParticleSpawnerComponent*> spawners = Spawners();
        // The word's spawner is made even for a kind without a picture; it then emits nothing.
        ASSERT_EQ(spawners.size(), 2u);
        EXPECT_EQ(spawners[0]->effectType, EffectSpark);
        EXPECT_EQ(spawners[0]->particleColor.r, c.sparkRed);
        EXPECT_EQ(spawners[1]->effectType, EffectPowerUpText);

        // The word starts at once, 50 above the head and facing up; the
        // spark's first 0.05 s interval ends in the third step.
        Step();
        std::vector<BaseEntity*> emitted = Emitted();
        ASSERT_EQ(emitted.size(), c.word ? 1u : 0u);
        if (c.word) {
            BaseEntity* word = emitted[0];
            // The word is placed from the head at (40, 10), so y is 10 + 50 = 60. The pickup's own
            // x is 60, and using it by mistake would show here.
            EXPECT_NEAR(At(word).x, 40.0f, 1e-4f);
            EXPECT_NEAR(At(word).y, 60.0f, 1e-4f);
            EXPECT_NEAR(word->GetComponent<TransformComponent>()->rotation, 1.5707964f, 1e-6f);
            // The speed is only stored here. No physics step runs in this test, so the word stays
            // at y = 60.
            EXPECT_EQ(word->GetComponent<PhysicsComponent>()->speed, 200.0f);
            EXPECT_EQ(word->GetComponent<DrawComponent>()->layer, 2);
            EXPECT_FLOAT_EQ(word->GetComponent<TransformComponent>()->scale.x, 64.0f);
        }
        // The spark follows the head.
        head->GetComponent<TransformComponent>()->position = MKVec2{-5, -5};
        Step();
        Step();
        emitted = Emitted();
        // The spark has emitted by now and stands last in the pool, behind the word if there is
        // one.
        ASSERT_EQ(emitted.size(), c.word ? 2u : 1u);
        EXPECT_FLOAT_EQ(emitted.back()->GetComponent<TransformComponent>()->scale.x, 12.0f * 16);
        EXPECT_FLOAT_EQ(At(emitted.back()).x, -5.0f);
        particles->OnDeactivate();
        // OnDeactivate leaves the spawners, so they are deleted here, or the next case would count
        // four instead of two.
        for (ParticleSpawnerComponent* s : Spawners()) world.entities.DeleteEntity(s->owner);
        world.entities.FlushDeletionQueue();
    }
}

TEST_F(Particles, SwitchingOffEndsEveryParticleButKeepsSpawners) {
    Vorm(0, MKVec2{0, 0}, 0.0f);
    BaseEntity* building = Collider(EntityKind::StaticObject, CollisionGroup::Building, 0, 0);
    particles->CreateEffect(building->GetComponent<TransformComponent>(), EffectRockBurst);
    Step();
    Step();
    // Ten rocks and two trail particles are alive. The second step has also removed the finished
    // rock spawner, which leaves just the trail's.
    ASSERT_GT(Emitted().size(), 10u);
    world.systems.DeactivateSystem<ParticleSystem>();
    // The particles are inactive at once but stay in the pool until the flush, so the system can
    // be switched off in the middle of a frame.
    for (BaseEntity* p : Emitted()) EXPECT_FALSE(p->active);
    world.entities.FlushDeletionQueue();
    EXPECT_TRUE(Emitted().empty());
    EXPECT_EQ(Spawners().size(), 1u);  // the trail
}

}  // namespace
