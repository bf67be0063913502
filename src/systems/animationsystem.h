#pragma once
// Sprite-sheet animation: advances each animated sprite's frame on a timer and
// points its draw component at that frame.

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class AnimationComponent;

class AnimationSystem : public BaseSystem, public EventListener<Events::EV_PLAYER_COLLISION> {
public:
    AnimationSystem() : BaseSystem(true, false) {}

    // Subscribes, then restarts every animation (active or not) at its clip's
    // first frame.
    void Initialize() override;
    // Advances every active animation of an active entity by at most one
    // frame. The frame loop gives this system the real (unscaled) step time.
    void Update(float dt) override;
    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;

    // Writes the current clip's frame as the owner's draw texture offset.
    static void ApplyFrame(AnimationComponent* animation);
};
