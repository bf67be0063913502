#pragma once
#include "components/basecomponent.h"

class ParticleComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Particle;
    ParticleComponent() : BaseComponent(kKind) {}

    bool fades = true;  // alpha falls over the lifetime
    float startAlpha = 1.0f;
    float fadeAmount = 1.0f;  // alpha lost over the whole lifetime
    float timeLeft = 0.0f;    // at 0 the particle is marked for deletion
    float lifetime = 0.0f;
};
