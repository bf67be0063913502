#pragma once
// The Vorm types, and what each looks like and how the Vorm select screen
// names it. Network play sends a type as one byte.

#include <cstdint>

#include "ecs/kindtable.h"

enum class VormType : std::uint8_t {
    Speed = 0,  // skill: boost
    Shoot = 1,  // skill: fire a "Moon" projectile
    Flip = 2,   // skill: swap head and tail
    Count,      // not a type: the number of types, so a new type goes above it
};

// What each Vorm type looks like and how the Vorm select screen names it: one
// row per type, in the order of the values. A new type is a value above, a row
// here (or the build stops), its pictures, and its skill in
// VormSystem::SkillStep and the computer's skill choice (whose switches name
// every type, so the build stops there too).
struct VormTypeInfo {
    VormType type;
    const char* selectLine;       // its line on the Vorm select screen
    const char* pieceKeys[2][3];  // pictures per player: head, body, tail
};

inline constexpr VormTypeInfo kVormTypes[] = {
    {VormType::Speed,
     "Speed: a burst of speed",
     {{"P1SpeedVormHead", "P1SpeedVormBody", "P1SpeedVormTail"},
      {"P2SpeedVormHead", "P2SpeedVormBody", "P2SpeedVormTail"}}},
    {VormType::Shoot,
     "Shoot: fires a moon",
     {{"P1ShootVormHead", "P1ShootVormBody", "P1ShootVormTail"},
      {"P2ShootVormHead", "P2ShootVormBody", "P2ShootVormTail"}}},
    {VormType::Flip,
     "Flip: swaps head and tail",
     {{"P1FlipVormHead", "P1FlipVormBody", "P1FlipVormTail"}, {"P2FlipVormHead", "P2FlipVormBody", "P2FlipVormTail"}}},
};
inline constexpr int kVormTypeCount = static_cast<int>(VormType::Count);

static_assert(RowCount(kVormTypes) == kVormTypeCount && RowsFollowTheValues(kVormTypes, &VormTypeInfo::type),
              "kVormTypes has one row per type, in the order of the values");

// The row of a stored type; null for a byte of no type.
constexpr const VormTypeInfo* VormTypeOf(int type) {
    return type >= 0 && type < kVormTypeCount ? &kVormTypes[type] : nullptr;
}
