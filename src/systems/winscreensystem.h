#pragma once
// The end of a match: the winner's and the loser's pictures, each on its
// player's side, with Restart and Return To Main Menu, and a plate that
// names the winner and the loser in their colours.

#include <string>

#include "components/basecomponent.h"
#include "ecs/basesystem.h"

class EntityManager;

// Who plays a side, as the end screens name it: "Player 1" or "Player 2",
// or the computer with its level, "Computer (Hard)".
std::string SideName(int player);
// The side's colour for lines printed on the dark plates: player 1 blue,
// player 2 orange.
Color4 SideColor(int player);

class WinScreenSystem : public BaseSystem {
public:
    // Builds "WinScreenEntity" laid out for player 2 losing: winner picture
    // at the left, loser picture at the right.
    void Initialize() override;

    // Writes the plate's lines for a match `loser` (0 or 1) lost: the winner,
    // then the loser. The battle strip calls it when a side's last life goes.
    static void ShowResult(EntityManager* entities, int loser);

    // The losing player the two pictures are placed for; the state machine
    // swaps them on entering the win screen when another player lost.
    int shownLosingPlayer = 1;
};
