/*
 * Turns collisions and Vorm tails into particle entities. Where an effect type has a row in the
 * preset table, that row is copied onto a new spawner entity; the caller may then adjust the
 * spawner, and Update makes it emit particles that are set up at birth. Update also ages the
 * particles and marks finished spawners and particles for deletion. Trail spawners are kept in a
 * file-level table as well, which Update refills whenever it is empty. Adjustments have to follow
 * CreateEffect, because applying the preset overwrites the spawner's fields.
 */
#include "systems/particlesystem.h"

#include <cmath>
#include <vector>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamerules.h"
#include "mk.h"
#include "systems/collisiongroups.h"
#include "systems/graphicssystem.h"

namespace {

using GameRules::kHalfPi;
using GameRules::kTwoPi;

// The trail spawners behind the Vorms' tails, one per Vorm head that was
// active when they were made.
std::vector<ParticleSpawnerComponent*> gTrails;

// Trail colours of the two players.
const Color4 kTrailColors[2] = {{0.0f, 0.0f, 0.45f, 1.0f}, {0.5f, 0.0f, 0.1f, 1.0f}};

// What an effect type sets on its spawner. Rows are written with the named
// setters below, so that each value says which field it is.
struct Preset {
    const char* texture = nullptr;
    int columns = 1, rows = 1;   // frames of the sprite sheet
    // Times the number of frames this gives one pass of the sheet: the explosion's 5 frames at 0.1
    // s take 0.5 s, exactly its particle lifetime.
    float frameDuration = 0.0f;  // seconds per frame
    // Must not exceed columns times rows, or a particle could start past the last frame; the rock
    // burst uses 28 for its 4 by 7 sheet.
    int startFrameRange = 0;     // particles start on a random frame below this (0: frame 0)
    int layer = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    bool burst = false;         // all at once...
    int burstCount = 0;         // ...this many (or this many per interval)
    float emitInterval = 0.0f;  // seconds between emissions
    // Decides the end of streams only. A burst leaves it at 0 and ends through the spawner's
    // emitted flag.
    float lifetime = 0.0f;      // of the spawner
    float speed = 0.0f;         // of each particle
    float particleLifetime = 0.0f;
    float rotationSpread = 0.0f;
    bool useOwnTransform = false;
    bool fades = false;

    // A copy with one field changed; the named setters below are made of these.
    template <typename T, typename V>
    constexpr Preset With(T Preset::*field, V value) const {
        // Works on a copy, so a chain of setters builds a row at compile time and leaves fields it
        // does not name at their defaults.
        Preset p = *this;
        p.*field = value;
        return p;
    }
    constexpr Preset Sheet(const char* key, int sheetColumns, int sheetRows, float secondsPerFrame) const {
        return With(&Preset::texture, key)
            .With(&Preset::columns, sheetColumns)
            .With(&Preset::rows, sheetRows)
            .With(&Preset::frameDuration, secondsPerFrame);
    }
    constexpr Preset RandomStartFrame(int below) const { return With(&Preset::startFrameRange, below); }
    constexpr Preset Layer(int drawLayer) const { return With(&Preset::layer, drawLayer); }
    constexpr Preset Scale(float x, float y) const { return With(&Preset::scaleX, x).With(&Preset::scaleY, y); }
    constexpr Preset Burst(int count) const { return With(&Preset::burst, true).With(&Preset::burstCount, count); }
    // Emits count particles per interval: the hit's Stream(3, 0.05f, 0.3f) gives batches of 3, at
    // least 0.05 s apart on average, while its 0.3 s last.
    constexpr Preset Stream(int count, float interval, float forSeconds) const {
        return With(&Preset::burst, false)
            .With(&Preset::burstCount, count)
            .With(&Preset::emitInterval, interval)
            .With(&Preset::lifetime, forSeconds);
    }
    constexpr Preset Particles(float particleSpeed, float life) const {
        return With(&Preset::speed, particleSpeed).With(&Preset::particleLifetime, life);
    }
    constexpr Preset RandomRotation(float spread) const { return With(&Preset::rotationSpread, spread); }
    constexpr Preset OwnTransform() const { return With(&Preset::useOwnTransform, true); }
    constexpr Preset Fades() const { return With(&Preset::fades, true); }
};

// Presets by effect type (index 0 and the power-up text have none).
constexpr Preset kPresets[] = {
    {},
    // 1 rock burst: rubble of a knocked-down building
    Preset{}
        .Sheet("Rocks", 4, 7, 10.0f)
        .RandomStartFrame(28)
        .Layer(6)
        .Scale(1.7f, 1.7f)
        .Burst(10)
        .Particles(50.0f, 2.0f)
        .RandomRotation(kTwoPi)
        .OwnTransform()
        .Fades(),
    // 2 trail behind a tail
    Preset{}
        .Sheet("Trail", 1, 1, 10.0f)
        .Layer(8)
        .Scale(5.0f, 1.0f)
        .Stream(2, 0.03f, 10000000.0f)
        .Particles(0.0f, 0.8f)
        .Fades(),
    // 3 small rocks
    Preset{}
        .Sheet("Rocks", 4, 7, 0.5f)
        .Layer(3)
        .Scale(0.7f, 0.7f)
        .Burst(10)
        .Particles(50.0f, 2.0f)
        .RandomRotation(kTwoPi)
        .Fades(),
    // 4 single rocks
    Preset{}
        .Sheet("Rock", 4, 7, 0.5f)
        .Layer(3)
        .Scale(1.0f, 1.0f)
        .Burst(10)
        .Particles(100.0f, 2.0f)
        .RandomRotation(kTwoPi)
        .Fades(),
    // 5 explosion
    Preset{}
        .Sheet("ExplosionParticle", 5, 1, 0.1f)
        .Layer(6)
        .Scale(1.7f, 1.7f)
        .Burst(1)
        .Particles(0.1f, 0.5f)
        .OwnTransform(),
    // 6 hit of a ram or a head-on meeting
    Preset{}
        .Sheet("HitParticle", 4, 1, 0.08f)
        .Layer(6)
        .Scale(1.7f, 1.7f)
        .Stream(3, 0.05f, 0.3f)
        .Particles(0.0f, 0.32f)
        .OwnTransform()
        .Fades(),
    // 7 spark of a power-up pick-up
    Preset{}
        .Sheet("SparkParticleWhite", 5, 1, 0.15f)
        .Layer(6)
        .Scale(12.0f, 12.0f)
        .Stream(1, 0.05f, 0.2f)
        .Particles(0.0f, 0.75f)
        .Fades(),
};
constexpr int kPresetCount = static_cast<int>(sizeof kPresets / sizeof kPresets[0]);

// The table has eight rows, so types 1 to 7 yield a preset; 0, 8 and EffectPowerUpText (9) yield
// null.
const Preset* PresetFor(std::uint8_t type) { return type >= 1 && type < kPresetCount ? &kPresets[type] : nullptr; }

// Null in gives null out, as does a component without an owner, so callers can pass the result on
// and test once at the end.
template <typename T>
T* OwnerComponent(const BaseComponent* component) {
    return component && component->owner ? component->owner->GetComponent<T>() : nullptr;
}

// Copies field by field and leaves out the list link `next`, which belongs to the component's own
// place in the transform list.
void CopyPlacement(TransformComponent& to, const TransformComponent& from) {
    to.kind = from.kind;
    to.active = from.active;
    to.owner = from.owner;
    to.position = from.position;
    to.scale = from.scale;
    to.scaleMultiplier = from.scaleMultiplier;
    to.rotation = from.rotation;
}

// Lateral factor of one coordinate: random below two slots, else the next of
// the evenly spaced slots from -1 to 1.
float LateralFactor(ParticleSpawnerComponent* spawner, float u) {
    // This test also keeps the division below from dividing by zero, since from two slots on the
    // divisor is at least 1.
    if (spawner->spreadSlots < 2) return u;
    spawner->spreadSlot += 1;
    if (spawner->spreadSlot >= spawner->spreadSlots) spawner->spreadSlot = 0;
    // With three slots the factors run -1, 0, 1 and start over. With two slots they alternate
    // between -1 and 1.
    return 2.0f / static_cast<float>(spawner->spreadSlots - 1) * static_cast<float>(spawner->spreadSlot) - 1.0f;
}

}  // namespace

// The trail table is at file scope and outlives this object. Old pointers left in it would still
// be handed out by Trail, and would keep the next system's Update from building new trails, as it
// does so only when the table is empty.
ParticleSystem::~ParticleSystem() {
    // The spawners themselves belong to the entity manager.
    gTrails.clear();
    trailCount = 0;
}

void ParticleSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this);
}

const char* ParticleSystem::PresetPicture(std::uint8_t type) {
    const Preset* preset = PresetFor(type);
    return preset ? preset->texture : nullptr;
}

// Any index outside the table, negative ones included, gives null.
ParticleSpawnerComponent* ParticleSystem::Trail(int i) {
    return i >= 0 && i < static_cast<int>(gTrails.size()) ? gTrails[static_cast<std::size_t>(i)] : nullptr;
}

// Resets the emission state for every type, even one without a preset, so a spawner given a new
// type can burst again. Fields that neither the row nor the switch below names keep their earlier
// values.
void ParticleSystem::ApplyPreset(ParticleSpawnerComponent* spawner, std::uint8_t type) {
    if (!spawner) return;
    spawner->effectType = type;
    spawner->fixedDirection = false;
    spawner->emitted = false;
    // One before the first slot: LateralFactor advances before it reads, so the first particle
    // starts on slot 0.
    spawner->spreadSlot = -1;
    const Preset* preset = PresetFor(type);
    if (!preset) return;
    spawner->particleTexture = graphics ? graphics->GetTexture(preset->texture) : nullptr;
    spawner->frameColumns = preset->columns;
    spawner->frameRows = preset->rows;
    spawner->frameDuration = preset->frameDuration;
    spawner->startFrameRange = preset->startFrameRange;
    spawner->particleLayer = preset->layer;
    spawner->burst = preset->burst;
    spawner->burstCount = preset->burstCount;
    spawner->emitInterval = preset->emitInterval;
    spawner->lifetime = preset->lifetime;
    spawner->particleSpeed = preset->speed;
    spawner->particleLifetime = preset->particleLifetime;
    spawner->rotationSpread = preset->rotationSpread;
    // Set but never cleared here, so a spawner that already uses its own transform goes on doing
    // so after a change to a type that follows its source.
    if (preset->useOwnTransform) spawner->useOwnTransform = true;
    spawner->particleScale = MKVec2{preset->scaleX, preset->scaleY};
    spawner->particleFades = preset->fades;
    // Settings that the table has no column for. A lateral spread of 0 makes all particles of a
    // burst start at the same point.
    switch (type) {
        case EffectRockBurst:
        case EffectExplosion: spawner->lateralSpread = 0.0f; break;
        case EffectTrail:
            spawner->emitDistance = 10.0f;
            spawner->lateralSpread = 20.0f;
            spawner->spreadSlots = 2;
            break;
        // Fewer than two slots means a random sideways offset instead of evenly spaced ones.
        case EffectHit: spawner->spreadSlots = 1; break;
        case EffectSpark:
            spawner->particleColor = Color4{0.0f, 0.0f, 0.45f, 0.4f};
            spawner->lateralAngle = kTwoPi;
            break;
        default: break;
    }
}

// Returns null when no spawner could be made, so callers test before adjusting it. Without a
// source the spawner keeps the placement it was created with. The entity manager owns the result.
ParticleSpawnerComponent* ParticleSystem::CreateEffect(TransformComponent* source, std::uint8_t type) {
    if (!entityManager) return nullptr;
    BaseEntity* effect = entityManager->NewEntity(EntityKind::ParticleSpawner, "ParticleEffect");
    auto* spawner = effect ? effect->GetComponent<ParticleSpawnerComponent>() : nullptr;
    if (!spawner) return nullptr;
    ApplyPreset(spawner, type);
    if (source) {
        // The placement is copied now and the pointer kept beside it: the copy serves effects that
        // stay put, and the others once their source has gone.
        CopyPlacement(spawner->emitterTransform, *source);
        spawner->source = source;
    }
    return spawner;
}

// Old spawners are marked before the table is cleared, because the table is what finds them here.
// The new ones are then collected in the order the heads are visited, which is the index order of
// Trail.
void ParticleSystem::ResetTrails() {
    for (ParticleSpawnerComponent* trail : gTrails)
        if (trail && entityManager) entityManager->MarkForDeletion(trail->owner);
    gTrails.clear();
    trailCount = 0;
    if (!componentManager) return;
    componentManager->ForEachComponent<VormHeadComponent>([this](VormHeadComponent* head) {
        // A head without body segments has no tail to follow and gets no trail. If that holds for
        // all heads, the table stays empty and Update tries again at its next step.
        if (head->body.empty() || !head->body.back()) return;
        auto* tail = head->body.back()->GetComponent<TransformComponent>();
        ParticleSpawnerComponent* trail = CreateEffect(tail, EffectTrail);
        if (!trail) return;
        gTrails.push_back(trail);
        // Set after CreateEffect, which knows nothing of players. Player 0 takes the first colour,
        // any other number the second.
        trail->particleColor = kTrailColors[head->player == 0 ? 0 : 1];
    });
    trailCount = static_cast<int>(gTrails.size());
}

// Relies on both managers being set, which Update checks before it calls this. Graphics may be
// missing; the particle then gets no picture.
void ParticleSystem::EmitParticle(ParticleSpawnerComponent* spawner) {
    BaseEntity* particle = entityManager->NewEntity(EntityKind::Particle, "Particle");
    if (!particle) return;

    // Where it starts: the live source for effects that follow it (while that
    // source still exists), else the place the effect was made at.
    const TransformComponent* from = &spawner->emitterTransform;
    if (!spawner->useOwnTransform && spawner->source) {
        // Only a source still in the transform list is read: the entity it
        // belonged to may have been destroyed since the effect was made.
        bool live = false;
        // Compares addresses only, so a pointer to a destroyed source is never followed. The walk
        // costs one pass over the transforms per particle, for following effects alone.
        for (BaseComponent* c = componentManager->Head(ComponentKind::Transform); c && !live; c = c->next)
            live = c == spawner->source;
        if (live && spawner->source->kind == ComponentKind::Transform) {
            // Refreshes the stored placement on each emission, so when the source disappears the
            // effect carries on from the last place it was seen.
            CopyPlacement(spawner->emitterTransform, *spawner->source);
            from = spawner->source;
        }
    }

    auto* transform = particle->GetComponent<TransformComponent>();
    // Ignores the source's rotation, so the particle does not tilt with the head. With the word's
    // angle of a quarter turn and distance of 50, a head at (100, 200) puts it at (100, 250).
    if (spawner->fixedDirection) {
        transform->rotation = spawner->rotationOffset;
        transform->position.x = from->position.x + std::cos(spawner->emitAngle) * spawner->emitDistance;
        transform->position.y = from->position.y + std::sin(spawner->emitAngle) * spawner->emitDistance;
    } else {
        // Centred on zero: a spread of a full turn gives up to half a turn either way, and a
        // spread of 0 gives exactly the source's rotation plus the offset.
        transform->rotation =
            (MKRandFloat() - 0.5f) * spawner->rotationSpread + spawner->rotationOffset + from->rotation;
        const float forward = from->rotation + spawner->emitAngle;
        const float lateral = from->rotation + spawner->lateralAngle;
        // Without slots u gives both size and sign: 0.7 yields 0.7, while 0.3 yields -0.3. With
        // slots the size comes from LateralFactor and u decides just whether the sign is flipped.
        float u = MKRandFloat();
        float g = LateralFactor(spawner, u);
        float side = u > 0.5f ? 1.0f : -1.0f;
        transform->position.x = from->position.x + std::cos(forward) * spawner->emitDistance +
                                std::cos(lateral) * g * spawner->lateralSpread * side;
        // Drawn afresh, so the y offset does not depend on the x offset. This is also the second
        // slot step of the particle: on a trail with two slots, x takes slot 0 and y takes slot 1.
        u = MKRandFloat();
        g = LateralFactor(spawner, u);
        side = u > 0.5f ? 1.0f : -1.0f;
        transform->position.y = from->position.y + std::sin(forward) * spawner->emitDistance +
                                std::sin(lateral) * g * spawner->lateralSpread * side;
    }
    transform->scale = spawner->particleScale;

    auto* draw = particle->GetComponent<DrawComponent>();
    MKGfxTexture* texture = spawner->particleTexture;
    if (graphics && draw) {
        // The picture's size as it was decoded at load; the file is not read again.
        const int width = texture ? texture->width : 0, height = texture ? texture->height : 0;
        const Color4& c = spawner->particleColor;
        graphics->AttachTexture(draw, texture, static_cast<float>(width), static_cast<float>(height), c.r, c.g, c.b,
                                c.a, spawner->frameColumns, spawner->frameRows);
    }
    if (draw) draw->layer = spawner->particleLayer;

    if (auto* physics = particle->GetComponent<PhysicsComponent>()) physics->speed = spawner->particleSpeed;

    if (auto* animation = particle->GetComponent<AnimationComponent>()) {
        int frame = 0;
        // The check keeps the remainder from dividing by zero. The remainder itself covers a
        // random value of exactly 1, which would otherwise give frame 28 of a sheet whose frames
        // are 0 to 27.
        if (spawner->startFrameRange > 0)
            frame = static_cast<int>(MKRandFloat() * static_cast<float>(spawner->startFrameRange)) %
                    spawner->startFrameRange;
        AnimationClip clip{};
        clip.textureKey = texture && texture->fileName ? texture->fileName : "";
        clip.columns = spawner->frameColumns;
        clip.rows = spawner->frameRows;
        clip.startFrame = frame;
        clip.currentFrame = frame;
        clip.frameCount = spawner->frameColumns * spawner->frameRows;
        clip.frameTimer = 0.0f;
        clip.frameDuration = spawner->frameDuration;
        // Replaces whatever clips the animation had by this single one, which makes index 0 below
        // the right clip.
        animation->clips.assign(1, clip);
        animation->currentClip = 0;
        animation->playing = true;
    }

    if (auto* life = particle->GetComponent<ParticleComponent>()) {
        // Both start equal, but Update counts down timeLeft alone and keeps lifetime as the full
        // span to measure the fade against.
        life->timeLeft = spawner->particleLifetime;
        life->lifetime = spawner->particleLifetime;
        life->fades = spawner->particleFades;
    }
}

void ParticleSystem::Update(float dt) {
    if (!componentManager || !entityManager) return;
    // Trails are made here rather than in Initialize, so they appear at the first step that finds
    // a Vorm with a tail.
    if (gTrails.empty()) ResetTrails();

    componentManager->ForEachComponentUnchecked<ParticleSpawnerComponent>([&](ParticleSpawnerComponent* spawner) {
        // A burst emits in its first step and is marked for deletion in the next one. A stream
        // goes on until its lifetime has run out.
        const bool alive = spawner->burst ? !spawner->emitted : spawner->lifetime > 0.0f;
        if (!alive) {
            entityManager->MarkForDeletion(spawner->owner);
            return;
        }
        if (spawner->burst) {
            for (int i = 0; i < spawner->burstCount; ++i) EmitParticle(spawner);
        } else {
            // At most one batch per step, however short the interval.
            spawner->emitTimer += dt;
            if (spawner->emitTimer >= spawner->emitInterval) {
                for (int i = 0; i < spawner->burstCount; ++i) EmitParticle(spawner);
                // Subtracting the interval instead of zeroing the timer keeps the remainder, so
                // the average rate holds. At an interval of 0.03 and steps of 0.016, a timer at 0
                // reaches 0.032 in the second step, emits, and carries 0.002 over.
                spawner->emitTimer -= spawner->emitInterval;
            }
        }
        spawner->emitted = true;
        // A trail's lifetime of 10000000 does not shrink: floats of that size are 1 apart, so
        // taking off a step under half a second rounds back to the same number.
        spawner->lifetime -= dt;
    });

    componentManager->ForEachComponentUnchecked<ParticleComponent>([&](ParticleComponent* particle) {
        // Also guards the division below, as a particle with time left was given a lifetime above
        // zero.
        if (particle->timeLeft > 0.0f) {
            // Worked out from the starting alpha at each step, not from the last result, so errors
            // do not add up. With 0.5 s left of 2 s, three quarters of fadeAmount has been taken
            // off.
            float alpha = particle->startAlpha;
            if (particle->fades)
                alpha -= (particle->lifetime - particle->timeLeft) * particle->fadeAmount / particle->lifetime;
            if (auto* draw = OwnerComponent<DrawComponent>(particle)) draw->color.a = alpha;
            particle->timeLeft -= dt;
        } else {
            entityManager->MarkForDeletion(particle->owner);
        }
    });
}

void ParticleSystem::OnDeactivate() {
    if (!componentManager) return;
    // With no time left, each particle takes the deletion branch of the Update call below. The
    // step of 0 ages nothing, though the spawner pass runs as well.
    componentManager->ForEachComponentUnchecked<ParticleComponent>(
        [](ParticleComponent* particle) { particle->timeLeft = 0.0f; });
    Update(0.0f);
}

// The head has to be the first of the pair; a pair with a building or power-up first matches no
// branch and makes no effect.
void ParticleSystem::OnEvent(const Events::EV_PLAYER_COLLISION& event) {
    using namespace CollisionGroup;
    const std::uint32_t a = FirstGroup(event.first);
    const std::uint32_t b = FirstGroup(event.second);
    const bool headA = IsHead(a);

    if (headA && b == Building) {
        // Explosion and rubble where the building stood.
        auto* at = OwnerComponent<TransformComponent>(event.second);
        // Both presets use their own transform, so the effects stay at the copied place and do not
        // need the building to last until they emit.
        CreateEffect(at, EffectExplosion);
        CreateEffect(at, EffectRockBurst);
    } else if (headA && b == PowerUp) {
        auto* head = OwnerComponent<TransformComponent>(event.first);
        ParticleSpawnerComponent* spark = CreateEffect(head, EffectSpark);
        // The preset has already set the first player's colour, so only the second player's head
        // needs a change.
        if (spark && a == P2Head) spark->particleColor = Color4{0.5f, 0.0f, 0.1f, 0.4f};

        // The word naming the power-up rises from above the head and fades.
        ParticleSpawnerComponent* word = CreateEffect(head, EffectPowerUpText);
        // Each lookup passes null on, so a missing holder, kind, word key or graphics system ends
        // in a null texture and the word is left unconfigured.
        auto* holder = OwnerComponent<PowerUpHolderComponent>(event.second);
        const PowerUpInfo* kind = holder ? PowerUpOf(holder->powerUpKind) : nullptr;
        const char* key = kind ? kind->wordKey : nullptr;
        MKGfxTexture* texture = key && graphics ? graphics->GetTexture(key) : nullptr;
        if (word && texture) {
            word->particleTexture = texture;
            // This type has no preset row, so the whole setup is written out here, including what
            // a row would normally supply.
            word->effectType = EffectPowerUpText;
            word->fixedDirection = true;
            word->frameColumns = 1;
            word->frameRows = 1;
            word->frameDuration = 10.0f;
            word->particleLayer = 2;
            word->spreadSlot = -1;
            word->particleScale = MKVec2{1.0f, 1.0f};
            word->lateralSpread = 0.0f;
            word->rotationSpread = 0.0f;
            word->emitted = false;
            word->emitDistance = 50.0f;
            word->emitAngle = kHalfPi;
            word->rotationOffset = kHalfPi;
            word->particleColor = Color4{1.0f, 1.0f, 1.0f, 1.0f};
            word->particleSpeed = 200.0f;
            word->burstCount = 1;
            word->particleLifetime = 0.75f;
            // Zero is enough, because a burst is not judged by its lifetime.
            word->lifetime = 0.0f;
            word->burst = true;
            word->particleFades = true;
        }
    } else if ((a == P1Head && (b == P2Head || b == P2Body)) || (a == P2Head && b == P1Body)) {
        // The harder the hit, the bigger the burst.
        auto* attacker = OwnerComponent<VormHeadComponent>(event.first);
        // A head that cannot be found counts as 0 damage, which still leaves a small burst because
        // of the 0.5 added below.
        const int damageA = attacker ? attacker->damage : 0;
        float c = 0.0f;
        // Head-on meetings match with player one's head first and not the other way round, so a
        // meeting reported in both orders still makes one burst.
        if (b == P2Head) {
            auto* other = OwnerComponent<VormHeadComponent>(event.second);
            // Both heads count here, at about half the weight: 10 and 10 damage give 3.2, while 10
            // damage against a body gives 3.3.
            c = static_cast<float>(damageA + (other ? other->damage : 0)) * 0.16f;
        } else {
            c = static_cast<float>(damageA) * 0.33f;
        }
        if (ParticleSpawnerComponent* hit = CreateEffect(OwnerComponent<TransformComponent>(event.second), EffectHit)) {
            // Multiplies the preset's 1.7, so it must come after CreateEffect. A ram with 10
            // damage gives 1.7 times 3.8, or 6.46; one with no damage gives 0.85.
            hit->particleScale.x *= c + 0.5f;
            hit->particleScale.y *= c + 0.5f;
        }
    }
}
