/*
 * Turns collision events into short flashes and plays them out in Update. An event only sets
 * flashDuration on the TintComponents of a head and its body pieces; Update then advances
 * flashTimer, writes the colour to the DrawComponent and resets both values at the end. A tint
 * whose flashDuration is 0 is idle.
 */
#include "systems/tintsystem.h"

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entity.h"
#include "systems/collisiongroups.h"

namespace {

void StartFlash(BaseEntity* piece) {
    if (!piece) return;
    // flashTimer is left alone, so a second hit during a flash neither restarts nor lengthens it.
    if (TintComponent* tint = piece->GetComponent<TintComponent>()) tint->flashDuration = TintSystem::kFlashDuration;
}

}  // namespace

void TintSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this);
}

void TintSystem::FlashVorm(BaseEntity* head) {
    if (!head) return;
    StartFlash(head);
    if (VormHeadComponent* vorm = head->GetComponent<VormHeadComponent>())
        for (BaseEntity* piece : vorm->body) StartFlash(piece);
}

void TintSystem::OnEvent(const Events::EV_PLAYER_COLLISION& event) {
    using namespace CollisionGroup;
    const std::uint32_t a = FirstGroup(event.first);
    const std::uint32_t b = FirstGroup(event.second);
    if ((a == P2Head && b == P1Body) || (a == P1Head && b == P2Body)) {
        // Only the rammed Vorm flashes, found through the struck segment.
        BaseEntity* segment = event.second->owner;
        // The segment's FollowComponent leads to the head it belongs to; without one nothing
        // flashes.
        FollowComponent* follow = segment ? segment->GetComponent<FollowComponent>() : nullptr;
        if (follow) FlashVorm(follow->head);
    } else if (a == P1Head && b == P2Head) {
        FlashVorm(event.first->owner);
        FlashVorm(event.second->owner);
    }
}

void TintSystem::Update(float dt) {
    if (!componentManager) return;
    componentManager->ForEachComponentUnchecked<TintComponent>([dt](TintComponent* tint) {
        if (tint->flashDuration <= 0.0f) return;
        DrawComponent* draw = tint->owner ? tint->owner->GetComponent<DrawComponent>() : nullptr;
        // Half way through a 0.5 second flash the timer is 0.25 and t is 0.5.
        if (tint->flashDuration > tint->flashTimer) {
            // Green and blue rise from 0 to 1: red fades to white.
            const float t = tint->flashTimer / tint->flashDuration;
            tint->flashColor.g = t;
            tint->flashColor.b = t;
            if (draw) draw->color = tint->flashColor;
            tint->flashTimer += dt;
        } else {
            tint->flashTimer = 0.0f;
            tint->flashDuration = 0.0f;
            // White is written outright, because t stays short of 1 while the flash runs.
            if (draw) draw->color = Color4{1.0f, 1.0f, 1.0f, 1.0f};
        }
    });
}
