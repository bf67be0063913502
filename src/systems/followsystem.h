#pragma once
// Pulls every Vorm body piece onto the line from the piece ahead of it.

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class FollowSystem : public BaseSystem, public EventListener<Events::EV_PLAYER_COLLISION> {
public:
    FollowSystem() = default;

    void Initialize() override;
    void Update(float dt) override;
    // Collisions change nothing here.
    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;
};
