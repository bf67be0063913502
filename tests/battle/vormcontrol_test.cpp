// Skills, steering, the physics step and the body following its head.

#include "battleworld.h"

namespace battle {

using VormControl = BattleWorld;

namespace {
// At this step the Speed skill's cooldown of 3 s takes about 180 steps.
constexpr float kDt = 1.0f / 60.0f;
}

// The skill reacts to the key going down, not to it being held, and its timer counts up from 0 to
// the cooldown. The boost lasts as long as that count.
TEST_F(VormControl, SpeedSkillFiresOncePerPressAndTheBoostEndsAtTheCooldown) {
    EventRecorder* recorder = Add(TRACKED_NEW(EventRecorder), "Recorder");
    AddVorms();
    CreateStartVorms(game->systemManager->GetSystem<VormSystem>());
    VormHeadComponent& vorm = Vorm(heads[0]);
    PhysicsComponent& physics = Phys(heads[0]);

    PlatSetKey(PLAT_VK_LSHIFT, true);
    Step(kDt);
    EXPECT_EQ(recorder->Count<Events::EV_SPECIAL_SKILL_BOOST>(), 1);
    // The boost raises the acceleration from 200 to 1000, a factor of 5, and the top speed from
    // 400 to 600, a factor of 1.5.
    EXPECT_EQ(vorm.acceleration, 1000.0f);
    EXPECT_FLOAT_EQ(physics.maxSpeed, 600.0f);
    EXPECT_EQ(vorm.skillTimer, 0.0f);

    // Held through the whole cooldown: no second boost; the boost ends in the
    // first step after the timer is full again.
    int steps = 0;
    // The limit of 1000 steps ends the loop if the timer never fills, and the check after it then
    // fails instead of the test hanging.
    while (vorm.skillTimer < vorm.skillCooldown && steps < 1000) {
        Step(kDt);
        ++steps;
        EXPECT_EQ(vorm.acceleration, 1000.0f) << "step " << steps;
    }
    EXPECT_NEAR(steps * kDt, 3.0f, 2 * kDt);
    Step(kDt);
    // The key is still down with the timer full, and even so no second boost may start.
    EXPECT_EQ(recorder->Count<Events::EV_SPECIAL_SKILL_BOOST>(), 1);
    EXPECT_EQ(vorm.acceleration, 200.0f);
    EXPECT_FLOAT_EQ(physics.maxSpeed, 400.0f);
    // One step more, because ending the boost twice would divide the acceleration again, from 200
    // to 40.
    Step(kDt);
    EXPECT_EQ(vorm.acceleration, 200.0f);  // ended once, not divided again

    // A fresh press fires again; player 2's key does nothing to player 1.
    PlatSetKey(PLAT_VK_LSHIFT, false);
    // Player 1's key is up during the same step, which is what lets its next press count as a new
    // one.
    PlatSetKey(PLAT_VK_RSHIFT, true);
    Step(kDt);
    EXPECT_EQ(recorder->Count<Events::EV_SPECIAL_SKILL_BOOST>(), 1);
    EXPECT_EQ(recorder->Count<Events::EV_SPECIAL_SKILL_FLIP>(), 1);
    PlatSetKey(PLAT_VK_LSHIFT, true);
    Step(kDt);
    EXPECT_EQ(recorder->Count<Events::EV_SPECIAL_SKILL_BOOST>(), 2);
}

// The launch speed must not depend on the head's own speed, which is why the head stands still
// here.
TEST_F(VormControl, ShootSkillLaunchesAMoonAtFullSpeedFromAStandingHead) {
    EventRecorder* recorder = Add(TRACKED_NEW(EventRecorder), "Recorder");
    AddProjectiles();
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms, VormType::Shoot, VormType::Flip);
    Tf(heads[0]).position = MKVec2{12.0f, -34.0f};
    Tf(heads[0]).rotation = 1.0f;
    Phys(heads[0]).speed = 0.0f;
    // Switched on first, so that the check below can see the shot switch it off.
    Vorm(heads[0]).skillHint = true;

    PlatSetKey(PLAT_VK_LSHIFT, true);
    // The physics system is added only further down, so the moon is still at its launch point when
    // it is checked.
    Step(kDt);
    EXPECT_EQ(recorder->Count<Events::EV_CREATE_PROJECTILE>(), 1);
    EXPECT_FALSE(Vorm(heads[0]).skillHint);
    EXPECT_EQ(Vorm(heads[0]).skillTimer, 0.0f);
    BaseEntity* moon = entities->FindEntity(EntityKind::Projectile, "Moon");
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(Phys(moon).speed, 1400.0f);
    EXPECT_EQ(Phys(moon).acceleration, 0.0f);
    EXPECT_EQ(Tf(moon).rotation, 1.0f);
    EXPECT_EQ(moon->GetComponent<CollisionComponent>()->groups, std::vector<std::uint32_t>{CollisionGroup::Projectile});
    // Its position is a copy: the head moving on does not drag it along.
    Tf(heads[0]).position.x += 100.0f;
    // Had the moon kept a pointer to the head's position, it would be at 112 now.
    EXPECT_EQ(Tf(moon).position.x, 12.0f);
    EXPECT_EQ(Tf(moon).position.y, -34.0f);
    // A tenth of the picture's larger side.
    const MKGfxTexture* picture = graphics->GetTexture("Moon");
    ASSERT_NE(picture, nullptr);
    // A picture of 256 x 128, for example, would give a scale of 0.1 x 256 = 25.6.
    EXPECT_FLOAT_EQ(Tf(moon).scale.x, 0.1f * static_cast<float>(std::max(picture->width, picture->height)));

    // Flying: straight on at 1400 whatever its maxSpeed.
    AddPhysics();
    Step(0.02f);
    EXPECT_EQ(Phys(moon).speed, 1400.0f);
    // In 0.02 s the moon covers 28 units along heading 1, of which cos(1) x 28 = 15.13 are in x,
    // so it ends near 27.13.
    EXPECT_NEAR(Tf(moon).position.x, 12.0f + std::cos(1.0f) * 1400.0f * 0.02f, 1e-3f);
}

// The flip swaps the places of head and tail but not the entities: the same head still leads and
// the same tail still ends the body, while the segments between them change order.
TEST_F(VormControl, FlipSwapsHeadAndTailAndReversesTheChain) {
    AddVorms();
    CreateStartVorms(game->systemManager->GetSystem<VormSystem>());
    VormHeadComponent& vorm = Vorm(heads[1]);  // player 2 is a Flip Vorm
    // A copy, since the flip reorders vorm.body itself.
    const std::vector<BaseEntity*> before = vorm.body;
    BaseEntity* tail = before.back();
    const MKVec2 headPos = Tf(heads[1]).position, tailPos = Tf(tail).position;
    const float headRot = Tf(heads[1]).rotation, tailRot = Tf(tail).rotation;
    Phys(heads[1]).speed = 300.0f;

    PlatSetKey(PLAT_VK_RSHIFT, true);
    Step(kDt);
    // Starting one past rbegin() skips the tail, so s0, s1, ... s19, tail becomes s19, ... s1, s0,
    // tail.
    std::vector<BaseEntity*> expected(before.rbegin() + 1, before.rend());
    expected.push_back(tail);
    EXPECT_EQ(vorm.body, expected);
    ExpectChainLinked(heads[1]);
    // Exact comparison is right here, because the positions and rotations are exchanged and not
    // calculated.
    EXPECT_EQ(Tf(heads[1]).position.x, tailPos.x);
    EXPECT_EQ(Tf(heads[1]).position.y, tailPos.y);
    EXPECT_EQ(Tf(tail).position.x, headPos.x);
    EXPECT_EQ(Tf(heads[1]).rotation, tailRot);
    EXPECT_EQ(Tf(tail).rotation, headRot);
    EXPECT_EQ(Phys(heads[1]).acceleration, 0.0f);
    // The flip costs speed: 300 x 0.6 = 180.
    EXPECT_FLOAT_EQ(Phys(heads[1]).speed, 180.0f);
    EXPECT_EQ(vorm.skillCooldown, 2.0f);
    EXPECT_EQ(vorm.skillTimer, 0.0f);
    EXPECT_EQ(BodySize(heads[0]), 21u);  // player 1 untouched
}

TEST_F(VormControl, SteeringTurnsByTheLastPhysicsStepScaledBySpeed) {
    VormSystem* vorms = AddVorms();
    AddPhysics();
    CreateStartVorms(vorms);
    struct Case {
        const char* what;
        bool left, right;
        float speed;
        // The rows fit speed / 400, but never less than one half: 300 gives 0.75, and 0 gives 0.5,
        // so a standing head can still turn.
        float turnFactor;  // of dt x turnSpeed; + left, - right
        float capScale;
    };
    const Case cases[] = {
        {"both keys: left wins", true, true, 400.0f, 1.0f, 1.5f},
        {"right at speed 0: half rate", false, true, 0.0f, -0.5f, 1.5f},
        {"left at speed 300", true, false, 300.0f, 0.75f, 1.5f},
        {"no key: straight, cap back to 1", false, false, 400.0f, 0.0f, 1.0f},
    };
    // The turn is worked out from this value, not from the argument of Update, which is 0 below.
    // If the argument were used, no row would turn at all.
    stepDt = 0.05f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatSetKey(PLAT_VK_A, c.left);
        PlatSetKey(68, c.right);  // D
        Phys(heads[0]).speed = c.speed;
        // Starts each row at the raised value, so that the keyed rows show it being held and the
        // last row shows it falling back to 1.
        Phys(heads[0]).speedCapScale = 1.5f;
        const float before = Tf(heads[0]).rotation;
        // Update is called directly in this test, so the key states set above are brought in by
        // hand first.
        MKInputUpdate();
        vorms->Update(0.0f);
        // At speed 300 with the left key, this is 0.75 x 0.05 x 6 = 0.225 radians.
        EXPECT_NEAR(Tf(heads[0]).rotation - before, c.turnFactor * 0.05f * 6.0f, 1e-5f);
        EXPECT_EQ(Phys(heads[0]).speedCapScale, c.capScale);
        EXPECT_EQ(Phys(heads[0]).acceleration, 200.0f);  // pushed forward every step
    }
    EXPECT_EQ(Tf(heads[1]).rotation, 5.497787f);  // arrows untouched
}

// Which rule applies depends on the kind of entity, on whether it accelerates, and on how its
// speed compares with maxSpeed x speedCapScale.
TEST_F(VormControl, PhysicsStepSpeeds) {
    AddPhysics();
    struct Case {
        const char* what;
        EntityKind kind;
        float speed, acceleration, maxSpeed, capScale;
        float expected;
    };
    // 500 x 0.95 is 475. Turning lifts the cap to 600, so 500 gains 200 x 1/6 x 0.1 and reaches
    // 503.33. Coasting takes 150 to 148.5 and then 1.5 off for drag, while 100.5 x 0.99 = 99.495
    // is already under the floor of 100. A maxSpeed of 0 cannot be divided by, so that speed stays
    // as it is.
    const Case cases[] = {
        {"head over its cap brakes 5 %", EntityKind::VormHead, 500.0f, 200.0f, 400.0f, 1.0f, 475.0f},
        {"head turning keeps accelerating towards 600", EntityKind::VormHead, 500.0f, 200.0f, 400.0f, 1.5f,
         500.0f + 200.0f * (1.0f - 500.0f / 600.0f) * 0.1f},
        {"coasting head loses 1 % and its drag", EntityKind::VormHead, 150.0f, 0.0f, 400.0f, 1.0f, 147.0f},
        {"coasting head stops at its floor speed", EntityKind::VormHead, 100.5f, 0.0f, 400.0f, 1.0f, 100.0f},
        {"maxSpeed 0 keeps the speed", EntityKind::Projectile, 50.0f, 500.0f, 0.0f, 1.0f, 50.0f},
        {"projectile keeps its launch speed", EntityKind::Projectile, 1400.0f, 0.0f, 1200.0f, 1.0f, 1400.0f},
        {"body segment stays still", EntityKind::VormBody, 0.0f, 0.0f, 400.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseEntity* e = entities->NewEntity(c.kind, "Thing");
        PhysicsComponent& p = Phys(e);
        p.speed = c.speed;
        p.acceleration = c.acceleration;
        p.maxSpeed = c.maxSpeed;
        p.speedCapScale = c.capScale;
        // Heading 0 puts the whole movement into x, so checking one coordinate is enough.
        Tf(e).rotation = 0.0f;
        Step(0.1f);
        EXPECT_NEAR(p.speed, c.expected, 1e-3f);
        // Moved by the velocity from before any braking.
        EXPECT_NEAR(Tf(e).position.x, p.velocity.x * 0.1f, 1e-3f);
        entities->DeleteEntity(e);
    }
    // The physics step leaves its length in stepDt, the value that steering turns by.
    EXPECT_EQ(stepDt, 0.1f);
}

// Two kinds of limit are checked: heads are held inside the camera's view, while pickups far
// outside the world are deleted and projectiles at the same place are kept.
TEST_F(VormControl, PhysicsKeepsHeadsInViewAndDropsLostPickups) {
    AddPhysics();
    BaseEntity* head = entities->NewEntity(EntityKind::VormHead, "Head");
    camera->viewSize = MKVec2{1000.0f, 500.0f};
    camera->translation = MKVec2{-100.0f, 0.0f};  // view centred on (100, 0)
    Tf(head).position = MKVec2{900.0f, -400.0f};
    // With no speed of its own, the head can only be moved by the clamp.
    Phys(head).speed = 0.0f;
    Step(0.1f);
    // The limit lies at 95 % of half the view: 0.95 x 500 = 475 to the side and 0.95 x 250 = 237.5
    // up or down, counted from the view's centre.
    EXPECT_FLOAT_EQ(Tf(head).position.x, 100.0f + 475.0f);
    EXPECT_FLOAT_EQ(Tf(head).position.y, -237.5f);

    const float beyond = gMKWinMaxX + 4000.0f;
    BaseEntity* pickup = entities->NewEntity(EntityKind::PowerUpHolder, "PowerUpHolder");
    BaseEntity* moon = entities->NewEntity(EntityKind::Projectile, "Moon");
    Tf(pickup).position.x = beyond;
    Tf(moon).position.x = beyond;
    Step(0.1f);
    EXPECT_EQ(entities->Head(EntityKind::PowerUpHolder), nullptr);
    EXPECT_EQ(entities->Head(EntityKind::Projectile), moon);
}

TEST_F(VormControl, BodyPiecesTrailTheirLeaders) {
    VormSystem* vorms = AddVorms();
    AddFollow();
    BaseEntity* head = vorms->CreateVorm(0.0f, 0.0f, 0.0f, VormType::Speed, 0, 3);
    vorms->active = false;  // only the follow step runs
    std::vector<BaseEntity*>& body = Vorm(head).body;
    Follow(body[2]).squeeze = 200.0f;  // squeezed: half the spacing, shorter

    Step(kDt);
    const TransformComponent& h = Tf(head);
    auto distance = [](const TransformComponent& a, const TransformComponent& b) {
        return std::hypot(a.position.x - b.position.x, a.position.y - b.position.y);
    };
    struct Case {
        std::size_t piece;
        float spacing;  // of the leader's scale
        float stretch;  // scaleMultiplier.x
    };
    // For a leader of scale 90 the three distances would be 9, 30 and 15. The first piece sits
    // closer because it hangs on the head, and only the third is squeezed.
    const Case cases[] = {{0, 0.1f, 1.0f}, {1, 1.0f / 3.0f, 1.0f}, {2, 0.5f / 3.0f, 0.85f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        const TransformComponent& t = Tf(body[c.piece]);
        const TransformComponent& leader = c.piece == 0 ? h : Tf(body[c.piece - 1]);
        // The distance is taken to where the leader stands after the step, so it holds only if the
        // pieces are placed from the head backwards, each after its leader.
        EXPECT_NEAR(distance(t, leader), c.spacing * leader.scale.x, 1e-3f);
        EXPECT_FLOAT_EQ(t.scaleMultiplier.x, c.stretch);
        // Faces away from its leader.
        EXPECT_NEAR(std::atan2(t.position.y - leader.position.y, t.position.x - leader.position.x), t.rotation, 1e-4f);
    }
    // The first piece sits behind the head, which faces +x.
    EXPECT_LT(Tf(body[0]).position.x, h.position.x);
}

}  // namespace battle
