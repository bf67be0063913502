#pragma once
#include <cstdint>

#include "components/basecomponent.h"
#include "components/powerupkind.h"

// A power-up pick-up lying in the arena; both fields are set by the power-up system.
class PowerUpHolderComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::PowerUpHolder;
    PowerUpHolderComponent() : BaseComponent(kKind) {}

    std::uint8_t powerUpKind = KindByte(PowerUpKind::None);  // until the power-up system sets it
    float lifetime = 0.0f;                                   // seconds before the pick-up is removed
};
