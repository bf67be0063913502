#include "components/powerupcomponent.h"

void PowerUpComponent::SetPowerUpKind(std::uint8_t newKind) {
    // {timeLeft, amount} per kind: Speed, Star, Health, 3, 4, 5, None.
    static const float kSettings[7][2] = {
        {6.0f, 1.2f}, {5.0f, 5.0f}, {0.0f, 5.0f}, {5.0f, 2.0f}, {0.0f, 0.0f}, {0.0f, 5.0f}, {0.0f, 0.0f},
    };
    powerUpKind = newKind;
    if (newKind > KindByte(PowerUpKind::None)) return;
    timeLeft = kSettings[newKind][0];
    amount = kSettings[newKind][1];
}
