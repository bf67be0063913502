#include "systems/physicssystem.h"

#include <algorithm>
#include <cmath>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamerules.h"
#include "mk.h"

// Still 0 before the first Update, so a turn request that early rotates nothing.
float stepDt = 0.0f;

namespace {

constexpr float kViewKeepFraction = 0.95f;  // heads stay inside 95 % of the view
constexpr float kCoast = 0.99f;
// Pick-ups further than this beyond the window are removed.
constexpr float kPickupMarginX = 3840.0f;
constexpr float kPickupMarginY = 2160.0f;

// The view's centre is the negative of the camera's translation. A view 1000 wide centred on x = 0
// gives halfW 475, so x is held to -475..475. Update clamps before it moves the head, so one
// step's travel can pass the limit until the next Update.
void KeepInView(MKVec2& position, const CameraComponent& camera) {
    const float halfW = camera.viewSize.x * 0.5f * kViewKeepFraction;
    const float halfH = camera.viewSize.y * 0.5f * kViewKeepFraction;
    const float centreX = -camera.translation.x;
    const float centreY = -camera.translation.y;
    if (position.x > centreX + halfW)
        position.x = centreX + halfW;
    else if (position.x < centreX - halfW)
        position.x = centreX - halfW;
    if (position.y > centreY + halfH)
        position.y = centreY + halfH;
    else if (position.y < centreY - halfH)
        position.y = centreY - halfH;
}

}  // namespace

void PhysicsSystem::Initialize() {
    eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this);
    eventManager->Subscribe<Events::EV_PLAYER_MOVEMENT_KEY>(this, this);
}

void PhysicsSystem::OnEvent(const Events::EV_PLAYER_COLLISION&) {}

void PhysicsSystem::Update(float dt) {
    stepDt = dt;
    CameraComponent* camera = componentManager->Head<CameraComponent>();

    componentManager->ForEachComponent<PhysicsComponent>([&](PhysicsComponent* p) {
        BaseEntity* owner = p->owner;
        TransformComponent* t = p->transform ? p->transform : owner->GetComponent<TransformComponent>();
        if (!t) return;

        // Acceleration fades out as the speed nears its cap.
        if (p->maxSpeed != 0.0f) {
            const float r = std::fabs(p->speed / (p->maxSpeed * p->speedCapScale));
            const float f = std::min(1.0f, std::max(0.0f, 1.0f - r));
            p->speed += p->acceleration * f * dt;
        }
        p->velocity = MKVec2{std::cos(t->rotation) * p->speed, std::sin(t->rotation) * p->speed};

        if (VormHeadComponent* head = owner->GetComponent<VormHeadComponent>()) {
            if (camera) KeepInView(t->position, *camera);
            if (p->speed > p->speedCapScale * p->maxSpeed)
                p->speed *= GameRules::kOverCapBrake;
            else if (p->acceleration == 0.0f)
                p->speed *= kCoast;
            if (p->acceleration == 0.0f) {
                if (p->speed < head->minSpeed)
                    p->speed = head->minSpeed;
                else if (p->speed < 0.0f)
                    p->speed += head->drag;
                else if (p->speed > 0.0f)
                    p->speed -= head->drag;
            }
        }

        // Moves with the velocity from before the braking.
        t->position.x += dt * p->velocity.x;
        t->position.y += dt * p->velocity.y;

        if (owner->kind == EntityKind::PowerUpHolder &&
            (t->position.x < gMKWinMinX - kPickupMarginX || t->position.x > gMKWinMaxX + kPickupMarginX ||
             t->position.y < gMKWinMinY - kPickupMarginY || t->position.y > gMKWinMaxY + kPickupMarginY))
            entityManager->MarkForDeletion(owner);
    });
}

void PhysicsSystem::OnEvent(const Events::EV_PLAYER_MOVEMENT_KEY& event) {
    PhysicsComponent* p = event.physics;
    VormHeadComponent* head = p && p->owner ? p->owner->GetComponent<VormHeadComponent>() : nullptr;
    if (!head) return;
    switch (event.direction) {
        case Forward: p->acceleration = head->acceleration; break;
        case Brake: p->acceleration = head->acceleration / -3.0f; break;
        case TurnLeft:
        case TurnRight: {
            // Half rate when slow, full rate from maxSpeed up.
            const float ratio = p->maxSpeed != 0.0f ? p->speed / p->maxSpeed : 0.0f;
            const float factor = std::min(1.0f, std::max(0.5f, ratio));
            p->speedCapScale = GameRules::kTurningSpeedCapScale;
            TransformComponent* t = p->transform ? p->transform : p->owner->GetComponent<TransformComponent>();
            if (!t) return;
            const float turn = stepDt * head->turnSpeed * factor;
            t->rotation += event.direction == TurnLeft ? turn : -turn;
            break;
        }
        default: break;
    }
}
