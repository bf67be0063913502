#pragma once
// The pause menu over a frozen battle: Continue, Restart, Options and Return
// To Main Menu. Letting go of Escape continues as well.

#include "ecs/basesystem.h"

class PauseMenuSystem : public BaseSystem {
public:
    // Builds "PauseMenuEntity".
    void Initialize() override;
    // Escape let go this step: back to the battle through the countdown.
    void Update(float dt) override;
    // Tell the listeners (the audio) that the game is paused or goes on.
    void OnActivate() override;
    void OnDeactivate() override;
};
