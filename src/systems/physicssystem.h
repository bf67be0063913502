#pragma once
// Moves everything with a PhysicsComponent along its rotation, keeps Vorm heads
// in the camera's view with their drag and floor speed, removes pick-ups that
// drifted far away, and turns movement requests into acceleration and turning.

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

// dt of the physics system's most recent Update; the movement handler turns
// by this much time.
extern float stepDt;

class PhysicsSystem : public BaseSystem,
                      public EventListener<Events::EV_PLAYER_COLLISION>,
                      public EventListener<Events::EV_PLAYER_MOVEMENT_KEY> {
public:
    PhysicsSystem() = default;

    void Initialize() override;
    void Update(float dt) override;
    // Collisions change nothing here.
    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;
    // Forward and Brake set the acceleration; TurnLeft and TurnRight rotate
    // the head, more slowly at low speed.
    void OnEvent(const Events::EV_PLAYER_MOVEMENT_KEY& event) override;
};
