#include "systems/powerupsystem.h"

#include <algorithm>
#include <cstdlib>

#include "ecs/gamenames.h"
#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/systemmanager.h"
#include "ecs/gamerules.h"
#include "systems/collisiongroups.h"
#include "systems/gamerandom.h"
#include "systems/graphicssystem.h"
#include "systems/vormsystem.h"

namespace CG = CollisionGroup;

namespace {

constexpr std::uint8_t kSpeed = KindByte(PowerUpKind::Speed);
constexpr std::uint8_t kStar = KindByte(PowerUpKind::Star);
constexpr std::uint8_t kHealth = KindByte(PowerUpKind::Health);
constexpr std::uint8_t kNone = KindByte(PowerUpKind::None);

using GameRules::kTwoPi;

// Speed: the body coils up, then the head dashes without steering.
constexpr float kCoilSeconds = 1.2f;
constexpr float kDashSeconds = 1.0f;
// A phase starts with phaseTime 0, so this threshold picks out its first step. At 60 steps a
// second the second step already has 0.0167 and fails the test; once-only work relies on steps
// longer than 0.01 s.
constexpr float kFirstStepTime = 0.01f;
constexpr float kCoilMaxSpeed = 10.0f;
constexpr float kCoilMinSpeed = -100.0f;
constexpr float kCoilSqueezeLimit = 600.0f;
constexpr float kCoilSqueezeStep = 8.0f;
constexpr float kDashAcceleration = 30000.0f;
constexpr float kDashMaxSpeed = 4000.0f;
// Normal handling of a head, given back when a power-up ends.
constexpr float kNormalAcceleration = VormHeadComponent::kNormalAcceleration;
constexpr float kNormalSpeed = GameRules::kVormMaxSpeed;
constexpr float kNormalMinSpeed = VormHeadComponent::kNormalMinSpeed;
constexpr float kNormalTurnSpeed = VormHeadComponent::kNormalTurnSpeed;
constexpr float kNormalSqueeze = FollowComponent::kNormalSqueeze;

// Star: bright colours, changing faster while much time is left.
constexpr float kStarBright = 1.5f;
constexpr float kStarColourInterval = 0.2f;

template <typename T>
T* Part(const BaseEntity* entity) {
    return entity ? static_cast<T*>(entity->GetComponent(T::kKind)) : nullptr;
}

template <typename T>
T* Sibling(const BaseComponent* c) {
    return c ? Part<T>(c->owner) : nullptr;
}

void SetSqueeze(const VormHeadComponent& vorm, float squeeze) {
    for (BaseEntity* piece : vorm.body)
        if (auto* follow = Part<FollowComponent>(piece)) follow->squeeze = squeeze;
}

void SetBodyColour(DrawComponent* head, const VormHeadComponent* vorm, const Color4& colour) {
    if (head) head->color = colour;
    if (!vorm) return;
    for (BaseEntity* piece : vorm->body)
        if (auto* draw = Part<DrawComponent>(piece)) draw->color = colour;
}

}  // namespace

void PowerUpSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this);
}

// A first draw of 0 or 1 is itself the kind byte, so the numbering of PowerUpKind matters here.
// Each of those two gets 1/3 directly plus 1/3 x 1/2 x 1/2 = 1/12 from the later draws, which
// makes 5/12; Health gets 1/3 x 1/2 = 1/6.
std::uint8_t PowerUpSystem::DrawKind() {
    const int k = GameRand() % 3;
    if (k != 2) return static_cast<std::uint8_t>(k);
    // Half of the third draw gives Health; the rest is split evenly.
    if (GameRand() % 2 == 0) return kHealth;
    return GameRand() % 2 == 1 ? kStar : kSpeed;
}

const char* PowerUpSystem::IconKey(std::uint8_t kind) {
    const PowerUpInfo* info = PowerUpOf(kind);
    return info ? info->iconKey : nullptr;
}

// The order of the pair counts: a building or pickup is looked for only in second, and whatever
// hit it in first. Only the first collision group of each is read.
void PowerUpSystem::OnEvent(const Events::EV_PLAYER_COLLISION& event) {
    CollisionComponent* a = event.first;
    CollisionComponent* b = event.second;
    const std::uint32_t ga = CG::FirstGroup(a);
    const std::uint32_t gb = CG::FirstGroup(b);
    if (ga == CG::kNone || gb == CG::kNone || !a->owner || !b->owner) return;

    if (gb == CG::Building) {
        auto* building = Sibling<TransformComponent>(b);
        auto* destroyer = Sibling<TransformComponent>(a);
        if (building && destroyer) SpawnPickup(*building, *destroyer);
        return;
    }
    if (gb == CG::PowerUp) {
        auto* power = Sibling<PowerUpComponent>(a);
        auto* holder = Sibling<PowerUpHolderComponent>(b);
        if (power && holder) ApplyPickup(*power, *holder);
        // The pickup goes even when ApplyPickup ignored it because a Speed was running.
        if (entityManager) entityManager->MarkForDeletion(b->owner);
        return;
    }
    if ((ga == CG::P2Head && gb == CG::P1Body) || (ga == CG::P1Head && gb == CG::P2Body)) {
        // A dash stops at the first ram.
        auto* power = Sibling<PowerUpComponent>(a);
        if (power && power->powerUpKind == kSpeed) EndPowerUp(*power);
    }
}

BaseEntity* PowerUpSystem::SpawnPickup(const TransformComponent& building, const TransformComponent& destroyer) {
    // A draw of 8000 gives 0.244, below the default chance of 0.25, and drops a pickup; 8200 gives
    // 0.2502 and does not. With a chance of 0 the strict comparison never drops one.
    if (!(spawnChance > static_cast<float>(GameRand()) / 32767.0f) || !entityManager) return nullptr;
    BaseEntity* pickup = entityManager->NewEntity(EntityKind::PowerUpHolder, "PowerUpHolder");
    if (!pickup) return nullptr;

    auto* transform = pickup->GetComponent<TransformComponent>();
    transform->position = building.position;
    transform->rotation = static_cast<float>(GameRand()) / 32767.0f * kTwoPi;
    transform->scale = MKVec2{pickupScale, pickupScale};

    // It drifts along its rotation at a share of the destroyer's speed.
    const auto* destroyerPhysics = Sibling<PhysicsComponent>(&destroyer);
    const float speed = destroyerPhysics ? destroyerPhysics->speed * driftFactor : 0.0f;
    // At the default factor a destroyer at 400 gives 120; one at 100 gives 30, raised to 50, and
    // one at 1000 gives 300, cut to 250. A standing or reversing destroyer, or one without
    // physics, gives 50, so a new pickup always drifts.
    pickup->GetComponent<PhysicsComponent>()->speed = std::clamp(speed, kMinDrift, kMaxDrift);

    auto* holder = pickup->GetComponent<PowerUpHolderComponent>();
    holder->powerUpKind = DrawKind();
    holder->lifetime = pickupLifetime;

    if (graphics)
        graphics->AttachTextureByKey(pickup->GetComponent<DrawComponent>(), IconKey(holder->powerUpKind), 1.0f, 1.0f,
                                     1.0f, 1.0f, 1, 1);
    // OnEvent recognises a pickup by its first group, so this has to be the first entry.
    pickup->GetComponent<CollisionComponent>()->groups.push_back(CG::PowerUp);
    pickup->GetComponent<InvulnerableComponent>()->timeLeft = pickupGraceTime;
    pickup->GetComponent<BloomComponent>()->pulsing = true;
    return pickup;
}

void PowerUpSystem::ApplyPickup(PowerUpComponent& power, const PowerUpHolderComponent& holder) {
    if (power.timeLeft > 0.0f) {
        if (power.powerUpKind == kSpeed) return;  // wasted: nothing interrupts a Speed
        EndPowerUp(power);
    }
    power.SetPowerUpKind(holder.powerUpKind);
    if (!PowerUpOf(power.powerUpKind)) return;

    switch (static_cast<PowerUpKind>(power.powerUpKind)) {
        case PowerUpKind::Speed: break;  // the coil and the dash run in Update
        case PowerUpKind::Star:
            if (eventManager) eventManager->Emit(Events::EV_POWERUP_PICKUP_STARMODE{});
            break;
        case PowerUpKind::Health: {
            BaseEntity* head = power.owner;
            auto* vorm = Sibling<VormHeadComponent>(&power);
            VormSystem* vorms = systemManager ? systemManager->GetSystem<VormSystem>(SystemName::Vorm) : nullptr;
            if (vorm && vorms) {
                const char* key = VormSystem::BodyKey(vorm->player, static_cast<VormType>(vorm->vormType));
                for (int added = 0; static_cast<float>(added) < power.amount; ++added)
                    vorms->AddBodySegment(head, key, vorm->player);
            }
            if (eventManager) eventManager->Emit(Events::EV_POWERUP_PICKUP_HEALTH{});
            break;
        }
        case PowerUpKind::Count:
        case PowerUpKind::None: break;
    }
}

void PowerUpSystem::EndPowerUp(PowerUpComponent& power) {
    power.timeLeft = 0.0f;
    power.phaseTime = 0.0f;
    power.phase = 0;
    auto* vorm = Sibling<VormHeadComponent>(&power);
    // What each kind changed is given back (bytes of no kind changed nothing).
    if (PowerUpOf(power.powerUpKind)) {
        switch (static_cast<PowerUpKind>(power.powerUpKind)) {
            case PowerUpKind::Speed: {
                auto* physics = Sibling<PhysicsComponent>(&power);
                if (vorm) {
                    vorm->acceleration = kNormalAcceleration;
                    vorm->minSpeed = kNormalMinSpeed;
                    vorm->turnSpeed = kNormalTurnSpeed;
                    // A Speed ended while coiling (by a ram) must not leave the body bunched up.
                    SetSqueeze(*vorm, kNormalSqueeze);
                }
                if (physics) {
                    physics->maxSpeed = kNormalSpeed;
                    physics->speed = kNormalSpeed;
                }
                break;
            }
            case PowerUpKind::Star:
                SetBodyColour(Sibling<DrawComponent>(&power), vorm, Color4{1.0f, 1.0f, 1.0f, 1.0f});
                break;
            case PowerUpKind::Health: break;  // its segments stay
            case PowerUpKind::Count:
            case PowerUpKind::None: break;
        }
    }
    power.powerUpKind = kNone;
    power.amount = 0.0f;
}

void PowerUpSystem::SpeedStep(PowerUpComponent& power, float dt) {
    auto* vorm = Sibling<VormHeadComponent>(&power);
    auto* physics = Sibling<PhysicsComponent>(&power);
    if (power.phase == 0) {
        if (power.phaseTime <= kFirstStepTime) {
            if (eventManager) eventManager->Emit(Events::EV_POWERUP_PICKUP_SPEED{});
            // Above this cap PhysicsSystem multiplies the speed by 0.95 each step, so 400 goes to
            // 380, then 361. The floor is lowered with it, because the normal one could hold the
            // coasting head at its usual minimum.
            if (physics) physics->maxSpeed = kCoilMaxSpeed;
            if (vorm) vorm->minSpeed = kCoilMinSpeed;
        }
        if (vorm)
            for (BaseEntity* piece : vorm->body)
                if (auto* follow = Part<FollowComponent>(piece))
                    if (follow->squeeze < kCoilSqueezeLimit) follow->squeeze += kCoilSqueezeStep;
        power.phaseTime += dt;
        if (power.phaseTime > kCoilSeconds) {
            power.phaseTime = 0.0f;
            power.phase = 1;
        }
    } else if (power.phase == 1) {
        if (power.phaseTime <= kFirstStepTime && vorm) SetSqueeze(*vorm, kNormalSqueeze);
        if (vorm) {
            vorm->acceleration = kDashAcceleration;
            vorm->minSpeed = kNormalMinSpeed;
            // A turn request rotates by stepDt x turnSpeed x factor, so 0 locks the heading for
            // the dash. The raised acceleration takes hold when a Forward or Brake request passes
            // it on to the PhysicsComponent.
            vorm->turnSpeed = 0.0f;
        }
        if (physics) physics->maxSpeed = kDashMaxSpeed;
        power.phaseTime += dt;
        if (power.phaseTime > kDashSeconds) {
            power.phaseTime = 0.0f;
            power.phase = 2;
        }
    } else {
        EndPowerUp(power);
    }
}

void PowerUpSystem::StarStep(PowerUpComponent& power, float dt) {
    // The clock runs at 1.5 times dt with 10 s left and at about half of dt near the end, so the
    // colour changes roughly every 0.13 s at first and every 0.4 s at last.
    power.phaseTime += (power.timeLeft / 10.0f + 0.5f) * dt;
    if (power.phaseTime < kStarColourInterval) return;
    auto* draw = Sibling<DrawComponent>(&power);
    const Color4 current = draw ? draw->color : Color4{1.0f, 1.0f, 1.0f, 1.0f};
    // Bright white or bright white less one channel, never the colour shown now.
    float rgb[3];
    // A draw of 20000 gives 1.83, so channel 1 and the colour 1.5, 0, 1.5; a draw of 32767 gives
    // 3, which clears no channel and leaves white. Exact float comparison works because a Star
    // colour was assigned from these same constants. The head's colour stands for the whole body.
    do {
        rgb[0] = rgb[1] = rgb[2] = kStarBright;
        const int channel = static_cast<int>(static_cast<float>(GameRand()) / 32767.0f * 3.0f);
        if (channel < 3) rgb[channel] = 0.0f;
    } while (rgb[0] == current.r && rgb[1] == current.g && rgb[2] == current.b);
    SetBodyColour(draw, Sibling<VormHeadComponent>(&power), Color4{rgb[0], rgb[1], rgb[2], current.a});
    power.phaseTime = 0.0f;
}

void PowerUpSystem::EffectStep(PowerUpComponent& power, float dt) {
    if (power.timeLeft <= 0.0f) return;
    if (PowerUpOf(power.powerUpKind)) {
        switch (static_cast<PowerUpKind>(power.powerUpKind)) {
            case PowerUpKind::Speed: SpeedStep(power, dt); break;
            case PowerUpKind::Star: StarStep(power, dt); break;
            case PowerUpKind::Health: break;  // takes effect at once
            case PowerUpKind::Count:
            case PowerUpKind::None: break;
        }
    }
    power.timeLeft -= dt;
    if (power.timeLeft <= 0.0f) EndPowerUp(power);
}

void PowerUpSystem::Update(float dt) {
    if (!componentManager) return;
    componentManager->ForEachComponent<PowerUpComponent>([&](PowerUpComponent* power) { EffectStep(*power, dt); });
    componentManager->ForEachComponent<PowerUpHolderComponent>([&](PowerUpHolderComponent* holder) {
        holder->lifetime -= dt;
        if (holder->lifetime <= 0.0f && entityManager) entityManager->MarkForDeletion(holder->owner);
    });
}
