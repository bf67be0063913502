/*
 * Builds the help canvas once and hides it, then shows it on activation and hides it again on
 * deactivation. OnActivate stores previousState, and a click requests that stored state.
 */
#include "systems/helpmenusystem.h"

#include "ecs/gamenames.h"
#include "ecs/gamestate.h"
#include "systems/canvasuisystem.h"

namespace {

const ScreenElement kHelp[] = {
    {BasicSprite, "Background", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "UIHelpMenu", "UIHelpMenu", {0.5f, 0.5f}},
};

}  // namespace

void HelpMenuSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_MOUSE_ONCLICK>(this, this);
    BuildScreen(*this, CanvasName::Help, kHelp);
    ShowScreen(entityManager, CanvasName::Help, false);
}

void HelpMenuSystem::Update(float dt) { inputDelay -= dt; }

void HelpMenuSystem::OnActivate() {
    ShowScreen(entityManager, "HelpMenuEntity", true);
    returnState = previousState;
}

void HelpMenuSystem::OnDeactivate() { ShowScreen(entityManager, CanvasName::Help, false); }

void HelpMenuSystem::OnEvent(const Events::EV_MOUSE_ONCLICK&) {
    // The test is strict: a click with exactly 0 left on the delay is still ignored.
    if (inputDelay < 0.0f) requestedState = returnState;
}
