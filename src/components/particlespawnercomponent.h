#pragma once
#include <cstdint>

#include "components/basecomponent.h"
#include "components/transformcomponent.h"
#include "mkmath.h"

struct MKGfxTexture;

// A particle emitter. Its embedded transform is in no component list.
class ParticleSpawnerComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::ParticleSpawner;
    ParticleSpawnerComponent() : BaseComponent(kKind) {}

    MKGfxTexture* particleTexture = nullptr;
    int particleLayer = 3;
    int spreadSlots = 0;          // below 2: random sideways spread; else evenly spaced slots
    int spreadSlot = -1;          // cycles through spreadSlots
    bool fixedDirection = false;  // emit exactly along emitAngle at emitDistance
    float lateralSpread = 0.0f;
    float lateralAngle = 0.0f;  // sideways axis relative to the source rotation
    float rotationSpread = 0.0f;
    float emitDistance = 0.0f;
    float emitAngle = 0.0f;  // relative to the source rotation
    float rotationOffset = 0.0f;
    float particleSpeed = 0.0f;
    float emitInterval = 0.0f;  // seconds between bursts
    int burstCount = 0;
    float particleLifetime = 0.0f;
    float lifetime = 0.0f;  // seconds the emitter lives
    float emitTimer = 0.0f;
    bool burst = false;  // emit burstCount once, then end
    bool emitted = false;
    TransformComponent* source = nullptr;  // transform the emitter follows
    MKVec2 particleScale{1.0f, 1.0f};
    bool useOwnTransform = false;  // false: emitterTransform follows source at every emission
    int frameColumns = 0;
    int frameRows = 0;
    float frameDuration = 0.5f;
    bool particleFades = true;
    int startFrameRange = 0;  // start on a random frame below this (0: frame 0)
    Color4 particleColor{1.0f, 1.0f, 1.0f, 1.0f};
    TransformComponent emitterTransform;  // where particles start
    std::uint8_t effectType = 0;          // preset the emitter was configured with (1 to 8)
};
