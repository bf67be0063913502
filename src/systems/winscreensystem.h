#pragma once
// The end of a match: the winner's and the loser's pictures, each on its
// player's side, with Restart and Return To Main Menu.

#include "ecs/basesystem.h"

class WinScreenSystem : public BaseSystem {
public:
    // Builds "WinScreenEntity" laid out for player 2 losing: winner picture
    // at the left, loser picture at the right.
    void Initialize() override;

    // The losing player the two pictures are placed for; the state machine
    // swaps them on entering the win screen when another player lost.
    int shownLosingPlayer = 1;
};
