#pragma once
// The kinds of power-up. The components store a kind as a byte (a byte past
// None is kept as it is set, see PowerUpComponent::SetPowerUpKind), so a
// stored byte compares with a kind directly.

#include <cstdint>

enum class PowerUpKind : std::uint8_t {
    Speed = 0,
    Star = 1,
    Health = 2,
    None = 6,
};

constexpr std::uint8_t KindByte(PowerUpKind kind) { return static_cast<std::uint8_t>(kind); }

constexpr bool operator==(std::uint8_t stored, PowerUpKind kind) { return stored == KindByte(kind); }
constexpr bool operator==(PowerUpKind kind, std::uint8_t stored) { return stored == KindByte(kind); }
constexpr bool operator!=(std::uint8_t stored, PowerUpKind kind) { return stored != KindByte(kind); }
constexpr bool operator!=(PowerUpKind kind, std::uint8_t stored) { return stored != KindByte(kind); }
