#pragma once
#include "components/basecomponent.h"

// Glow drawn around a sprite.
class BloomComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Bloom;
    BloomComponent() : BaseComponent(kKind) {}

    float intensityScale = 0.6f;  // factor of the speed-driven intensity of Vorm pieces
    float intensity = 0.6f;
    float spread = 2.0f;  // world units between neighbouring glow copies
    int radius = 2;       // glow copies on each side
    bool pulsing = false;
    float pulseDirection = 1.0f;  // +1 or -1
    float pulseRate = 0.2f;       // intensity change per second
    float pulseMin = 0.1f;
    float pulseMax = 0.3f;
};
