#pragma once
// The Vorm select screen: each player cycles through the three Vorm types
// with the arrows beside their Vorm; Confirm goes on to the help screen.

#include "ecs/basesystem.h"

class SystemManager;

class VormSelectMenuSystem : public BaseSystem {
public:
    // Builds "Vorm Select UI" (no background: the arena shows through).
    void Initialize() override;

    // Moves `player`'s Vorm `steps` types on (1 next, 2 previous, modulo the
    // three types) through the system named "Vorm". A head of an unknown type
    // or a missing Vorm system changes nothing.
    static void CycleVormType(SystemManager* systems, int player, int steps);
};
