/*
 * Lays out the win screen from a table and fills in the result later. Initialize builds the
 * elements with both result labels empty, and ShowResult then finds those labels by name and
 * writes who won and who lost. The buttons change no screen themselves: they pass a request to
 * NetPlay or set requestedState.
 */
#include "systems/winscreensystem.h"

#include "ecs/gamenames.h"
#include "control/playercontrols.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "net/netplay.h"
#include "systems/canvasuisystem.h"

namespace {

void RestartMatch(SystemManager*) {
    // requestedState is set only when Request returns false; on true this handler leaves it alone.
    if (!NetPlay::Request(NetPassEvent::Restart)) requestedState = Restart;
}
void ReturnToMain(SystemManager*) {
    if (!NetPlay::Request(NetPassEvent::ToMenu)) requestedState = MainMenu;
}

// ShowResult finds MatchWinnerText and MatchLoserText by these exact names, so a rename must be
// made there too.
const ScreenElement kWinScreen[] = {
    {BasicSprite, "Background", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "WinScreen", "WinSprite", {0.25f, 0.5f}},
    {BasicSprite, "LoseScreen", "LoseSprite", {0.75f, 0.5f}},
    {Button, "RestartButton", "UIBack", {0.5f, 0.6f}, "Restart", RestartMatch},
    {Button, "ReturnToMainButton", "UIBack", {0.5f, 0.7f}, "Return To Main Menu", ReturnToMain},
    // Who won and who lost, over the two pictures, under the battle strip.
    {BasicSprite, "MatchResultPlate", "InfoPlate", {0.5f, 0.2037f}},
    {TextLabel, "MatchWinnerText", "", {0.5f, 0.1817f}},
    {TextLabel, "MatchLoserText", "", {0.5f, 0.2169f}},
};

}  // namespace

std::string SideName(int player) {
    if (!IsComputer(player)) return player == 0 ? "Player 1" : "Player 2";
    // Two computers at the same level get the same name; only SideColor tells them apart.
    return std::string("Computer (") + ComputerLevelName(GetComputerLevel(player)) + ")";
}

Color4 SideColor(int player) {
    return player == 0 ? Color4{0.39f, 0.71f, 1.0f, 1.0f} : Color4{1.0f, 0.67f, 0.29f, 1.0f};
}

void WinScreenSystem::Initialize() { BuildScreen(*this, CanvasName::WinScreen, kWinScreen); }

void WinScreenSystem::ShowResult(EntityManager* entities, int loser) {
    // The winner is computed as 1 - loser, so a loser of 2 would give side -1.
    if (!entities || (loser != 0 && loser != 1)) return;
    const int winner = 1 - loser;
    SetElementText(entities->FindEntity(EntityKind::CanvasTextLabel, "MatchWinnerText"),
                   (SideName(winner) + " wins the match!").c_str(), SideColor(winner));
    SetElementText(entities->FindEntity(EntityKind::CanvasTextLabel, "MatchLoserText"),
                   (SideName(loser) + " has no lives left").c_str(), SideColor(loser));
}
