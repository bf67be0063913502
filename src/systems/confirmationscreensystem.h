#pragma once
// "Are you sure?" before the game is left from the main menu or a match is
// abandoned from the pause menu: Yes or No.

#include "ecs/basesystem.h"

class SystemManager;

// The state the dialog was opened from (MainMenu or Pause). The audio reads
// it to tell whether a return to the main menu ends the battle music.
extern int confirmationOrigin;

class ConfirmationScreenSystem : public BaseSystem {
public:
    // Builds "ConfirmationScreen" and hides it.
    void Initialize() override;
    // Shows the dialog and remembers where it was opened from.
    void OnActivate() override;
    void OnDeactivate() override;

    // Yes: from the main menu the game ends, from the pause menu the match is
    // left for the main menu; from anywhere else nothing happens.
    static void Yes(SystemManager* systems);
    // No: back where the dialog was opened from.
    static void No(SystemManager* systems);
};
