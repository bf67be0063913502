/*
 * Puts a yes-or-no dialog between a state and leaving it. The screen is built hidden and shown on
 * activation, which stores the state it came from in confirmationOrigin. The button callbacks are
 * static and have no instance to ask, so they turn that file-level value into a state request.
 */
#include "systems/confirmationscreensystem.h"

#include "ecs/gamenames.h"
#include "ecs/gamestate.h"
#include "systems/canvasuisystem.h"

int confirmationOrigin = Splash;

namespace {

const ScreenElement kConfirmation[] = {
    {BasicSprite, "ConfirmationBackground", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "ConfirmationImage", "ConfirmationLogo", {0.5f, 0.3f}},
    {Button, "YesButton", "UIBack", {0.3f, 0.6f}, "Yes", ConfirmationScreenSystem::Yes},
    {Button, "NoButton", "UIBack", {0.7f, 0.6f}, "No", ConfirmationScreenSystem::No},
};

}  // namespace

void ConfirmationScreenSystem::Initialize() {
    BuildScreen(*this, CanvasName::Confirmation, kConfirmation);
    ShowScreen(entityManager, "ConfirmationScreen", false);
}

void ConfirmationScreenSystem::OnActivate() {
    ShowScreen(entityManager, "ConfirmationScreen", true);
    // No requests exactly this value, so it is taken on each activation, before a button can be
    // clicked.
    confirmationOrigin = previousState;
}

void ConfirmationScreenSystem::OnDeactivate() { ShowScreen(entityManager, "ConfirmationScreen", false); }

void ConfirmationScreenSystem::Yes(SystemManager*) {
    if (confirmationOrigin == Pause)
        requestedState = MainMenu;
    else if (confirmationOrigin == MainMenu)
        requestedState = Quit;
}

void ConfirmationScreenSystem::No(SystemManager*) { requestedState = confirmationOrigin; }
