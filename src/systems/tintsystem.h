#pragma once
// Red flashes of struck Vorms, fading back to white.

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class BaseEntity;

class TintSystem : public BaseSystem, public EventListener<Events::EV_PLAYER_COLLISION> {
public:
    // Length of one flash, seconds.
    static constexpr float kFlashDuration = 0.5f;

    TintSystem() = default;

    void Initialize() override;
    void Update(float dt) override;
    // A ram flashes the rammed Vorm, a head-on meeting both Vorms.
    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;

    // Starts (or keeps running) the flash of a Vorm head and its whole body.
    static void FlashVorm(BaseEntity* head);
};
