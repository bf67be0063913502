#pragma once
// The Vorm select screen: each player cycles through the three Vorm types
// with the arrows beside their Vorm, and a toggle under the arrows chooses
// who drives that side: "Player", or the computer at a level ("Computer:
// Easy", "Computer: Normal", "Computer: Hard"); Confirm goes on to the help
// screen. Above each side's arrows a plate names its Vorm type and skill.
// In a network game (net/netplay.h) each game changes only its own side and
// sees the other's; Confirm says it is ready, and the match starts once both
// are; Back (shown only there) leaves the other player and goes to the menu.

#include <string>

#include "ecs/basesystem.h"

class SystemManager;

class VormSelectMenuSystem : public BaseSystem {
public:
    // Builds "Vorm Select UI" (no background: the arena shows through) and
    // starts both sides as Player.
    void Initialize() override;
    // Each side's type line follows its Vorm's type. dt is unused.
    void Update(float dt) override;

    // The line for a Vorm type: its name and its skill ("" for no type).
    static const char* TypeLine(int vormType);

    // Moves `player`'s Vorm `steps` types on (1 next, -1 previous, wrapping
    // around the types) through the system named "Vorm". A head of an unknown type
    // or a missing Vorm system changes nothing.
    static void CycleVormType(SystemManager* systems, int player, int steps);
    // Moves `player`'s side on to the next choice, Player -> Computer: Easy
    // -> Computer: Normal -> Computer: Hard -> Player (for the rest of the
    // run), and shows it on its button ("P1Control", "P2Control").
    static void ToggleController(SystemManager* systems, int player);

    // The type each side's line shows (-1: none yet).
    int shownType[2] = {-1, -1};

private:
    // In a network game: the status line, the other side's button named
    // "Network", and the Back button shown.
    void ShowNetworkSides();
    static void SetControllerLabel(SystemManager* systems, int player, const char* text);
    std::string shownStatus;
    bool showsNetwork = false;
};
