#pragma once
// Power-ups: pickups dropped by fallen buildings, taking them with a head, and
// the timed effects on each head (Speed coils then dashes, Star flashes
// colours, Health adds segments).

#include <cstdint>

#include "components/powerupkind.h"
#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class BaseEntity;
class GraphicsSystem;
class PowerUpComponent;
class PowerUpHolderComponent;
class TransformComponent;

class PowerUpSystem : public BaseSystem, public EventListener<Events::EV_PLAYER_COLLISION> {
public:
    explicit PowerUpSystem(GraphicsSystem* graphicsSystem) : graphics(graphicsSystem) {}

    void Initialize() override;
    // Effect step of every head, then the lifetimes of the pickups.
    void Update(float dt) override;
    // Fallen buildings may drop a pickup, heads take pickups, a ram ends a dash.
    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;

    // With chance `spawnChance`, a pickup at the building drifting away at a
    // share of the destroyer's speed. Returns it, or null when none dropped.
    BaseEntity* SpawnPickup(const TransformComponent& building, const TransformComponent& destroyer);
    // The head takes the pickup's power-up (nothing while a Speed runs).
    void ApplyPickup(PowerUpComponent& power, const PowerUpHolderComponent& holder);
    // Ends the effect and gives the head back its normal handling and colours.
    void EndPowerUp(PowerUpComponent& power);

    // Pickup kind from the random source: Speed 5/12, Star 5/12, Health 1/6.
    static std::uint8_t DrawKind();
    // Icon texture key of a pickup kind; null for another kind.
    static const char* IconKey(std::uint8_t kind);

    GraphicsSystem* graphics;      // texture lookup; not owned
    float spawnChance = 0.25f;     // chance that a fallen building drops a pickup
    float driftFactor = 0.3f;      // pickup speed = destroyer's speed x this
    float pickupScale = 0.3f;      // pickup scale before its texture is attached
    float pickupGraceTime = 1.0f;  // seconds a new pickup cannot be taken
    float pickupLifetime = 11.0f;  // seconds before an untaken pickup disappears

    static constexpr float kMinDrift = 50.0f;
    static constexpr float kMaxDrift = 250.0f;

private:
    void EffectStep(PowerUpComponent& power, float dt);
    void SpeedStep(PowerUpComponent& power, float dt);
    void StarStep(PowerUpComponent& power, float dt);
};
