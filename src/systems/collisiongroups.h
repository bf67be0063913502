#pragma once
// Collision group ids. A CollisionComponent's first group is the one the
// collision handlers test. A head's group is 2 x player, a body segment's
// 2 x player + 1; ids 4 to 9 are unused.

#include <cstdint>

#include "components/collisioncomponent.h"

namespace CollisionGroup {

enum Id : std::uint32_t {
    P1Head = 0,
    P1Body = 1,
    P2Head = 2,
    P2Body = 3,
    Building = 10,
    Projectile = 11,
    UIButton = 12,
    Mouse = 13,
    PowerUp = 14,
};

// What FirstGroup gives for a missing component or one without groups; it
// equals no group above, so such a component matches no handler.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// The group of player 0's or player 1's head and body segments.
constexpr Id HeadGroup(int player) { return static_cast<Id>(2 * player); }
constexpr Id BodyGroup(int player) { return static_cast<Id>(2 * player + 1); }

constexpr bool IsHead(std::uint32_t group) { return group == P1Head || group == P2Head; }
constexpr bool IsBody(std::uint32_t group) { return group == P1Body || group == P2Body; }

// The group the collision handlers test: the component's first one.
inline std::uint32_t FirstGroup(const CollisionComponent* collision) {
    return collision && !collision->groups.empty() ? collision->groups[0] : kNone;
}

}  // namespace CollisionGroup
