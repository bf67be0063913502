#pragma once
// The kinds of power-up. The components store a kind as a byte (a byte past
// None is kept as it is set, see PowerUpComponent::SetPowerUpKind), so a
// stored byte compares with a kind directly.

#include <cstdint>

#include "ecs/kindtable.h"

enum class PowerUpKind : std::uint8_t {
    Speed = 0,
    Star = 1,
    Health = 2,
    Count,  // not a kind: how many there are (a new kind goes above it)
    None = 6,
};

constexpr std::uint8_t KindByte(PowerUpKind kind) { return static_cast<std::uint8_t>(kind); }

// What each kind a pick-up can hold is: its settings when it takes effect and
// its pictures. One row per kind, in the order of the values; a new kind is a
// value above and a row here (and its effect in the power-up system, whose
// switches name every kind).
struct PowerUpInfo {
    PowerUpKind kind;
    float duration;       // seconds in effect once picked up (0: at once)
    float amount;         // its strength (Health: segments added)
    const char* iconKey;  // the pick-up's picture
    const char* wordKey;  // the word that rises from the head that picks it up
};

inline constexpr PowerUpInfo kPowerUps[] = {
    {PowerUpKind::Speed, 6.0f, 1.2f, "PowerUpIconSpeed", "PowerUpTextBoost"},
    {PowerUpKind::Star, 5.0f, 5.0f, "PowerUpIconInvul", "PowerUpTextStar"},
    {PowerUpKind::Health, 0.0f, 5.0f, "PowerUpIconHealth", "PowerUpTextHealth"},
};
inline constexpr int kPowerUpKindCount = RowCount(kPowerUps);

static_assert(RowsFollowTheValues(kPowerUps, &PowerUpInfo::kind),
              "kPowerUps has one row per kind, in the order of the values");
static_assert(kPowerUpKindCount == KindByte(PowerUpKind::Count), "every kind has its row in kPowerUps");
static_assert(KindByte(PowerUpKind::None) >= kPowerUpKindCount, "None is no kind a pick-up holds");

// The row of a stored kind; null for None and for bytes of no kind.
constexpr const PowerUpInfo* PowerUpOf(std::uint8_t stored) {
    return stored < kPowerUpKindCount ? &kPowerUps[stored] : nullptr;
}

constexpr bool operator==(std::uint8_t stored, PowerUpKind kind) { return stored == KindByte(kind); }
constexpr bool operator==(PowerUpKind kind, std::uint8_t stored) { return stored == KindByte(kind); }
constexpr bool operator!=(std::uint8_t stored, PowerUpKind kind) { return stored != KindByte(kind); }
constexpr bool operator!=(PowerUpKind kind, std::uint8_t stored) { return stored != KindByte(kind); }
