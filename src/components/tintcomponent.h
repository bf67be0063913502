#pragma once
#include "components/basecomponent.h"

// A colour flash on the entity's draw component.
class TintComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Tint;
    TintComponent() : BaseComponent(kKind) {}

    Color4 flashColor{1.0f, 0.0f, 0.0f, 1.0f};  // colour at the start of the flash
    float flashTimer = 0.0f;                    // seconds into the flash
    float flashDuration = 0.0f;                 // 0 means no flash
};
