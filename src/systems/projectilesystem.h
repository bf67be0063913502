#pragma once
// Creates the "Moon" projectiles the Shoot Vorm fires and removes one when it
// strikes a Vorm body. Flying is done by the physics system.

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class GraphicsSystem;

class ProjectileSystem : public BaseSystem,
                         public EventListener<Events::EV_PLAYER_COLLISION>,
                         public EventListener<Events::EV_CREATE_PROJECTILE> {
public:
    explicit ProjectileSystem(GraphicsSystem* graphicsSystem);

    void Initialize() override;
    // Removes a projectile that struck a body segment.
    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;
    // Creates one projectile from the shooter's position, velocity and rotation.
    void OnEvent(const Events::EV_CREATE_PROJECTILE& event) override;

    GraphicsSystem* graphics;  // not owned
};
