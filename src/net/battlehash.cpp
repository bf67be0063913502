#include "net/battlehash.h"

#include <cstdlib>
#include <cstring>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/gamestate.h"

namespace {

// FNV-1a, 64 bits: plain and the same on every machine.
class Fingerprint {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 0x100000001b3ull;
        }
    }
    void U32(std::uint32_t v) { Bytes(&v, sizeof v); }
    void Int(int v) { U32(static_cast<std::uint32_t>(v)); }
    void Flag(bool v) { U32(v ? 1u : 0u); }
    // Floats by their bits: two machines agree only if every bit does.
    void Float(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Vec(const MKVec2& v) {
        Float(v.x);
        Float(v.y);
    }
    std::uint64_t value = 0xcbf29ce484222325ull;
};

// Entity kinds whose pieces take part in the battle.
bool InBattle(EntityKind kind) {
    switch (kind) {
        case EntityKind::VormHead:
        case EntityKind::VormBody:
        case EntityKind::VormTail:
        case EntityKind::Moon:
        case EntityKind::StaticObject:
        case EntityKind::Projectile:
        case EntityKind::PowerUpHolder:
        case EntityKind::Background: return true;
        default: return false;
    }
}

// Visits every component of T whose owner takes part in the battle, active
// or not (switching off is part of the state), after hashing its owner's kind
// and both active flags.
template <typename T, typename Visit>
void EachInBattle(const ComponentManager& components, Fingerprint& f, Visit&& visit) {
    components.ForEachComponentUnchecked<T>([&](T* c) {
        if (!c->owner || !InBattle(c->owner->kind)) return;
        f.U32(static_cast<std::uint32_t>(c->owner->kind));
        f.Flag(c->owner->active);
        f.Flag(c->active);
        visit(*c);
    });
}

}  // namespace

std::size_t ReadGameRandomState(std::uint8_t* out, std::size_t capacity) {
#if defined(__GLIBC__)
    // glibc keeps rand()'s state in an array that setstate() hands back, with
    // the read position written into its first word. Swapping a scratch array
    // in and the real one straight back leaves the sequence untouched.
    alignas(std::int32_t) static char scratch[128];
    char* const real = initstate(1u, scratch, sizeof scratch);
    if (!real) return 0;
    // The default generator's array: the position word and 31 words of state.
    constexpr std::size_t kSize = 128;
    const std::size_t n = capacity < kSize ? capacity : kSize;
    std::memcpy(out, real, n);
    setstate(real);
    return n;
#else
    (void)out;
    (void)capacity;
    return 0;
#endif
}

std::uint64_t HashBattleState(const ComponentManager& components) {
    Fingerprint f;
    f.Int(currentState);
    f.Int(requestedState);
    f.Float(timeScale);
    f.Float(countdownTimer);

    EachInBattle<TransformComponent>(components, f, [&](const TransformComponent& t) {
        f.Vec(t.position);
        f.Float(t.rotation);
        f.Vec(t.scale);
        f.Vec(t.scaleMultiplier);
    });
    // The hit box is the transform's size times the picture's proportions.
    EachInBattle<DrawComponent>(components, f, [&](const DrawComponent& d) { f.Vec(d.meshScale); });
    EachInBattle<CollisionComponent>(components, f, [&](const CollisionComponent& c) {
        f.Flag(c.enabled);
        f.U32(static_cast<std::uint32_t>(c.groups.size()));
        for (std::uint32_t group : c.groups) f.U32(group);
    });
    EachInBattle<PhysicsComponent>(components, f, [&](const PhysicsComponent& p) {
        f.Float(p.speed);
        f.Float(p.maxSpeed);
        f.Float(p.acceleration);
        f.Float(p.speedCapScale);
        f.Vec(p.velocity);
    });
    EachInBattle<VormHeadComponent>(components, f, [&](const VormHeadComponent& h) {
        f.U32(h.player);
        f.U32(h.vormType);
        f.Int(h.lives);
        f.Float(h.skillTimer);
        f.Float(h.skillCooldown);
        f.Float(h.growth);
        f.Float(h.growthThreshold);
        f.Float(h.acceleration);
        f.Float(h.turnSpeed);
        f.Float(h.minSpeed);
        f.Int(h.damage);
        f.U32(static_cast<std::uint32_t>(h.body.size()));
    });
    EachInBattle<PowerUpComponent>(components, f, [&](const PowerUpComponent& p) {
        f.U32(p.powerUpKind);
        f.Float(p.timeLeft);
        f.Float(p.amount);
        f.Float(p.phaseTime);
        f.Int(p.phase);
    });
    EachInBattle<PowerUpHolderComponent>(components, f, [&](const PowerUpHolderComponent& p) {
        f.U32(p.powerUpKind);
        f.Float(p.lifetime);
    });
    EachInBattle<InvulnerableComponent>(components, f, [&](const InvulnerableComponent& i) { f.Float(i.timeLeft); });

    // The first camera is the one every system uses; it shifts, wraps and
    // culls the world.
    if (const CameraComponent* camera = components.Head<CameraComponent>()) {
        f.Vec(camera->translation);
        f.Vec(camera->targetCentre);
        f.Vec(camera->viewSize);
        f.Float(camera->zoom);
        f.Float(camera->zoomVelocity);
        f.Float(camera->zoomDamping);
        f.Flag(camera->autoZoom);
    }

    std::uint8_t random[128];
    const std::size_t n = ReadGameRandomState(random, sizeof random);
    f.Bytes(random, n);
    return f.value;
}
