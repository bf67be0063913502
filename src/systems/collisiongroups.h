#pragma once
// Collision group ids. A CollisionComponent's first group is the one the
// collision handlers test. A head's group is 2 x player, a body segment's
// 2 x player + 1; ids 4 to 9 are unused.

#include <cstdint>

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

}  // namespace CollisionGroup
