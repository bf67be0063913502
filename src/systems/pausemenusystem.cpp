#include "systems/pausemenusystem.h"

#include "ecs/gamenames.h"
#include "control/padcontrols.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "mk.h"
#include "net/netplay.h"
#include "platform.h"
#include "systems/canvasuisystem.h"

namespace {

// In a network match the buttons ask both games (net/netplay.h); the
// options, a screen of one game only, are not offered there.
void Continue(SystemManager*) {
    if (!NetPlay::Request(NetPassEvent::Resume)) requestedState = Countdown;
}
void RestartMatch(SystemManager*) {
    if (!NetPlay::Request(NetPassEvent::Restart)) requestedState = Restart;
}
void OpenOptions(SystemManager*) {
    if (NetPlay::Stage() != NetStage::Playing) requestedState = Options;
}
void AskToLeave(SystemManager*) {
    if (!NetPlay::Request(NetPassEvent::ToMenu)) requestedState = Confirmation;
}

const ScreenElement kPause[] = {
    {BasicSprite, "PauseBackground", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "PauseScreen", "UIGame_Paused", {0.5f, 0.4f}},
    {Button, "PauseContinueButton", "UIBack", {0.5f, 0.6f}, "Continue", Continue},
    {Button, "PauseRestartButton", "UIBack", {0.5f, 0.7f}, "Restart", RestartMatch},
    {Button, "PauseOptionsButton", "UIBack", {0.5f, 0.8f}, "Options", OpenOptions},
    {Button, "PauseReturnToMainButton", "UIBack", {0.5f, 0.9f}, "Return To Main Menu", AskToLeave},
    // Who paused, in a network match ("" otherwise).
    {TextLabel, "PausedByText", "", {0.5f, 0.52f}},
};

}  // namespace

void PauseMenuSystem::Initialize() { BuildScreen(*this, CanvasName::Pause, kPause); }

void PauseMenuSystem::Update(float) {
    // The release that opened the menu was seen in the step before this
    // system woke, so it does not close the menu again.
    if (PauseReleased() && !NetPlay::Request(NetPassEvent::Resume)) requestedState = Countdown;
}

void PauseMenuSystem::OnActivate() {
    // The options change one game only: a network match does not offer them.
    SetButtonHidden(entityManager, "PauseOptionsButton", NetPlay::Stage() == NetStage::Playing);
    if (eventManager) eventManager->Emit(Events::EV_PAUSED_GAME{true});
}

void PauseMenuSystem::OnDeactivate() {
    if (eventManager) eventManager->Emit(Events::EV_PAUSED_GAME{false});
}
