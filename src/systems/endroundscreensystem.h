#pragma once
// Between rounds, when a player lost a life but not the match: Next Round or
// back to the Vorm select screen.

#include "ecs/basesystem.h"

class EndRoundScreenSystem : public BaseSystem {
public:
    // Builds "EndRoundEntity". The state machine shows and hides it.
    void Initialize() override;
};
