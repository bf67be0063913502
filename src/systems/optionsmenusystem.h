#pragma once
// The options screen, reached from the main menu and the pause menu: full
// screen on or off, sound muted or not, and Back to whichever opened it.
// Beside the two toggles, plates say how each stands ("Full Screen: On").

#include "ecs/basesystem.h"

class SystemManager;

class OptionsMenuSystem : public BaseSystem {
public:
    // Builds "OptionsMenuEntity". The state machine shows and hides it.
    void Initialize() override;
    // The two state lines follow the toggles. dt is unused.
    void Update(float dt) override;

    // The button actions.
    static void ToggleFullScreen(SystemManager* systems);
    static void ToggleMute(SystemManager* systems);
    static void Back(SystemManager* systems);

    // Tracks the requests made, not the window's actual mode; the game
    // starts in full screen.
    bool fullScreen = true;

    // What the state lines show (-1: nothing yet).
    int shownFullScreen = -1;
    int shownSound = -1;
};
