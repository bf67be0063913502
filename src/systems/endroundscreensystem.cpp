#include "systems/endroundscreensystem.h"

#include "control/playercontrols.h"
#include "ecs/ecsystem.h"
#include "ecs/gamestate.h"
#include "systems/canvasuisystem.h"

namespace {

void NextRound(SystemManager*) { requestedState = Countdown; }
void ChooseAgain(SystemManager*) { requestedState = VormSelect; }

const ScreenElement kEndRound[] = {
    {BasicSprite, "ConfirmationBackground", "TransitionBack", {0.5f, 0.5f}},
    {Button, "EndNextButton", "UIBack", {0.5f, 0.6f}, "Next Round", NextRound},
    {Button, "EndSelectButton", "UIBack", {0.5f, 0.7f}, "Character Select", ChooseAgain},
};

}  // namespace

void EndRoundScreenSystem::Initialize() { BuildScreen(*this, "EndRoundEntity", kEndRound); }

void EndRoundScreenSystem::Update(float) {
    if (!IsComputer(0) || !IsComputer(1) || currentState != EndRound) return;
    shownFor += frameDt;  // dt is scaled to 0 while the round is over
    if (shownFor >= kDemoPause && requestedState == EndRound) requestedState = Countdown;
}
