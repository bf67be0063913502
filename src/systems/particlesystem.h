#pragma once
// Particle effects: Vorm trails, building rubble and explosions, ram hits,
// power-up sparks and words.

#include <cstdint>

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class GraphicsSystem;
class ParticleSpawnerComponent;
class TransformComponent;

// Effect types of CreateEffect.
enum ParticleEffectType : std::uint8_t {
    EffectRockBurst = 1,
    EffectTrail = 2,
    EffectSmallRocks = 3,
    EffectRock = 4,
    EffectExplosion = 5,
    EffectHit = 6,
    EffectSpark = 7,
    EffectPowerUpText = 9,  // configured by the power-up pick-up, not by a preset
};

class ParticleSystem : public BaseSystem, public EventListener<Events::EV_PLAYER_COLLISION> {
public:
    explicit ParticleSystem(GraphicsSystem* graphicsSystem) : graphics(graphicsSystem) {}
    // Forgets the trail spawners.
    ~ParticleSystem() override;

    void Initialize() override;
    // Trails when there are none, spawner emission, particle fading and ends.
    void Update(float dt) override;
    void OnActivate() override {}
    // Ends every particle at once.
    void OnDeactivate() override;
    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;

    // The catalogue key of the picture an effect type's preset draws; null
    // for a type without a preset.
    static const char* PresetPicture(std::uint8_t type);

    // A new "ParticleEffect" spawner configured for `type`, placed at (and,
    // for effects that follow, following) `source` when given.
    ParticleSpawnerComponent* CreateEffect(TransformComponent* source, std::uint8_t type);
    // Configures a spawner from the preset of `type` (1 to 8; others leave
    // the spawner as it is but for its effect type).
    void ApplyPreset(ParticleSpawnerComponent* spawner, std::uint8_t type);
    // Ends the current trails and gives every active Vorm head's tail a new one.
    void ResetTrails();
    // Emits one particle entity from the spawner.
    void EmitParticle(ParticleSpawnerComponent* spawner);

    // Number of trail spawners in the trail table.
    int TrailCount() const { return trailCount; }
    // The i-th trail spawner (i below TrailCount()).
    static ParticleSpawnerComponent* Trail(int i);

    GraphicsSystem* graphics;

private:
    int trailCount = 0;
};
