#include "systems/winscreensystem.h"

#include "ecs/gamestate.h"
#include "systems/canvasuisystem.h"

namespace {

void RestartMatch(SystemManager*) { requestedState = Restart; }
void ReturnToMain(SystemManager*) { requestedState = MainMenu; }

const ScreenElement kWinScreen[] = {
    {BasicSprite, "Background", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "WinScreen", "WinSprite", {0.25f, 0.5f}},
    {BasicSprite, "LoseScreen", "LoseSprite", {0.75f, 0.5f}},
    {Button, "RestartButton", "UIBack", {0.5f, 0.6f}, "Restart", RestartMatch},
    {Button, "ReturnToMainButton", "UIBack", {0.5f, 0.7f}, "Return To Main Menu", ReturnToMain},
};

}  // namespace

void WinScreenSystem::Initialize() { BuildScreen(*this, "WinScreenEntity", kWinScreen); }
