#include "systems/endroundscreensystem.h"

#include <string>

#include "ecs/gamenames.h"
#include "control/playercontrols.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "net/netplay.h"
#include "systems/canvasuisystem.h"
#include "systems/winscreensystem.h"

namespace {

void NextRound(SystemManager*) {
    if (!NetPlay::Request(NetPassEvent::NextRound)) requestedState = Countdown;
}
// A network match keeps its Vorms to the end: choosing again starts a new one.
void ChooseAgain(SystemManager*) {
    if (NetPlay::Stage() != NetStage::Playing) requestedState = VormSelect;
}

const ScreenElement kEndRound[] = {
    {BasicSprite, "ConfirmationBackground", "TransitionBack", {0.5f, 0.5f}},
    {Button, "EndNextButton", "UIBack", {0.5f, 0.6f}, "Next Round", NextRound},
    {Button, "EndSelectButton", "UIBack", {0.5f, 0.7f}, "Character Select", ChooseAgain},
    // Who won the round and who lost a life, above the buttons.
    {BasicSprite, "RoundResultPlate", "InfoPlate", {0.5f, 0.495f}},
    {TextLabel, "RoundWinnerText", "", {0.5f, 0.473f}},
    {TextLabel, "RoundLoserText", "", {0.5f, 0.5082f}},
};

const Color4 kNeutral{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void EndRoundScreenSystem::Initialize() { BuildScreen(*this, CanvasName::EndRound, kEndRound); }

void EndRoundScreenSystem::ShowResult(EntityManager* entities, const bool lostLife[2], const int lives[2]) {
    if (!entities || !lostLife || !lives) return;
    BaseEntity* winnerLine = entities->FindEntity(EntityKind::CanvasTextLabel, "RoundWinnerText");
    BaseEntity* loserLine = entities->FindEntity(EntityKind::CanvasTextLabel, "RoundLoserText");
    // Equal flags mean both lost or neither did: both gives the draw text, neither blanks the two
    // lines.
    if (lostLife[0] == lostLife[1]) {
        // Both heads met on their tails: nobody won.
        SetElementText(winnerLine, lostLife[0] ? "Nobody wins the round" : "", kNeutral);
        SetElementText(loserLine, lostLife[0] ? "Both Vorms lose a life" : "", kNeutral);
        return;
    }
    // Exactly one flag is set from here on: lostLife {false, true} gives loser 1 and winner 0.
    const int loser = lostLife[0] ? 0 : 1, winner = 1 - loser;
    const std::string left = lives[loser] == 1 ? "1 life left" : std::to_string(lives[loser]) + " lives left";
    SetElementText(winnerLine, (SideName(winner) + " wins the round!").c_str(), SideColor(winner));
    SetElementText(loserLine, (SideName(loser) + " loses a life: " + left).c_str(), SideColor(loser));
}

void EndRoundScreenSystem::OnActivate() {
    shownFor = 0.0f;
    // A network match keeps its Vorms to the end: choosing again is not offered.
    SetButtonHidden(entityManager, "EndSelectButton", NetPlay::Stage() == NetStage::Playing);
}

void EndRoundScreenSystem::Update(float) {
    if (!IsComputer(0) || !IsComputer(1) || currentState != EndRound) return;
    shownFor += frameDt;  // dt is scaled to 0 while the round is over
    // Asking only while requestedState is still EndRound keeps a choice already made by a button
    // from being overwritten.
    if (shownFor >= kDemoPause && requestedState == EndRound) requestedState = Countdown;
}
