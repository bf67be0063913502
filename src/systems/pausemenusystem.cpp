/*
 * Builds the pause screen from one table and turns its buttons into requests. A button handler
 * only stores a value in requestedState, and a released pause key stores the same Countdown as
 * Continue. Activation and deactivation send EV_PAUSED_GAME with true and false, so listeners rely
 * on the two calls staying paired.
 */
#include "systems/pausemenusystem.h"

#include "ecs/gamenames.h"
#include "control/padcontrols.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "mk.h"
#include "platform.h"
#include "systems/canvasuisystem.h"

namespace {

void Continue(SystemManager*) { requestedState = Countdown; }
void RestartMatch(SystemManager*) { requestedState = Restart; }
void OpenOptions(SystemManager*) { requestedState = Options; }
void AskToLeave(SystemManager*) { requestedState = Confirmation; }

// The sprite rows carry neither label nor handler. The buttons sit 0.1 apart in y, from 0.6 to
// 0.9, so a fifth one needs the others moved.
const ScreenElement kPause[] = {
    {BasicSprite, "PauseBackground", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "PauseScreen", "UIGame_Paused", {0.5f, 0.4f}},
    {Button, "PauseContinueButton", "UIBack", {0.5f, 0.6f}, "Continue", Continue},
    {Button, "PauseRestartButton", "UIBack", {0.5f, 0.7f}, "Restart", RestartMatch},
    {Button, "PauseOptionsButton", "UIBack", {0.5f, 0.8f}, "Options", OpenOptions},
    {Button, "PauseReturnToMainButton", "UIBack", {0.5f, 0.9f}, "Return To Main Menu", AskToLeave},
};

}  // namespace

void PauseMenuSystem::Initialize() { BuildScreen(*this, CanvasName::Pause, kPause); }

void PauseMenuSystem::Update(float) {
    // The release that opened the menu was seen in the step before this
    // system woke, so it does not close the menu again.
    if (PauseReleased()) requestedState = Countdown;
}

void PauseMenuSystem::OnActivate() {
    if (eventManager) eventManager->Emit(Events::EV_PAUSED_GAME{true});
}

void PauseMenuSystem::OnDeactivate() {
    if (eventManager) eventManager->Emit(Events::EV_PAUSED_GAME{false});
}
