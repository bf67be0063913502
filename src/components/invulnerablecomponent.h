#pragma once
#include "components/basecomponent.h"

class InvulnerableComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Invulnerable;
    InvulnerableComponent() : BaseComponent(kKind) {}

    float timeLeft = 0.0f;        // while > 0 the piece blinks and cannot be hit
    float blinkHighAlpha = 0.5f;  // alpha the blink jumps back to
    float blinkLowAlpha = 0.1f;   // alpha at which it jumps back
    float blinkRate = 2.0f;       // alpha lost per second at full rate
};
