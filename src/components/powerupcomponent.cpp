#include "components/powerupcomponent.h"

void PowerUpComponent::SetPowerUpKind(std::uint8_t newKind) {
    powerUpKind = newKind;
    if (newKind > KindByte(PowerUpKind::None)) return;
    // None and the bytes between the kinds and None have no effect.
    const PowerUpInfo* info = PowerUpOf(newKind);
    timeLeft = info ? info->duration : 0.0f;
    amount = info ? info->amount : 0.0f;
}
