#pragma once
#include <cstdint>

#include "components/basecomponent.h"
#include "components/powerupkind.h"

// Every Vorm head carries one: the power-up in effect.
class PowerUpComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::PowerUp;
    PowerUpComponent() : BaseComponent(kKind) { SetPowerUpKind(KindByte(PowerUpKind::None)); }

    // Stores the kind and, up to None, its duration and strength (kPowerUps;
    // none for None and bytes of no kind); larger bytes change only powerUpKind.
    void SetPowerUpKind(std::uint8_t newKind);

    std::uint8_t powerUpKind = KindByte(PowerUpKind::None);
    float timeLeft = 0.0f;
    float amount = 0.0f;
    float phaseTime = 0.0f;
    int phase = 0;
};
