// Whole matches against the computer opponent, chosen on the Vorm select
// screen by clicks: a player at the keyboard (scripted keys) against the
// computer to the win screen, and a demonstration match (the computer on
// both sides) that runs to its win screen with no input at all, the
// end-of-round screens going on by themselves. Screenshots go to
// bin/screenshots/e2e/.

#include <GL/glew.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "autopilot.h"
#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "screenplay.h"
#include "systems/endroundscreensystem.h"
#include "systems/vormsystem.h"

namespace {

class ComputerMatch : public ScreenPlay {
protected:
    void SetUp() override {
        ScreenPlay::SetUp();
        mkdir("screenshots/e2e", 0755);
        std::srand(20261215);
    }
    void TearDown() override {
        Undrawn(false);
        ScreenPlay::TearDown();
        ResetControls();
    }
    void Shot(const std::string& name) {
        Undrawn(false);
        ScreenPlay::Shot("e2e/" + name);
    }
    // While nobody looks, software OpenGL need not clear and show the whole
    // window every frame: one pixel will do.
    static void Undrawn(bool on) {
        if (on) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 1, 1);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }

    // Main menu, Play, the toggles of the sides the computer plays, Confirm,
    // a click on the help screen: the countdown of the first round.
    void ChooseAndStart(bool computer1, bool computer2) {
        GoTo(MainMenu);
        Press("PlayButton");
        ASSERT_TRUE(game.WaitState(VormSelect, 1.0));
        Settle();
        if (computer1) Press("P1Control");
        if (computer2) Press("P2Control");
        ASSERT_EQ(IsComputer(0), computer1);
        ASSERT_EQ(IsComputer(1), computer2);
        FightThroughHelp();
        ASSERT_TRUE(game.WaitState(Countdown, 1.0));
    }

    int Loser() const { return game.game->systemManager->GetSystem<VormSystem>("Vorm")->losingPlayer; }
};

TEST_F(ComputerMatch, APlayerAtTheKeysAgainstTheComputerToTheWinScreen) {
    ChooseAndStart(false, true);
    ASSERT_TRUE(game.WaitState(Battle, 5.0));
    game.Run(1.0);
    Shot("computer_battle");

    // Player 1 at the keyboard rams and meets heads as the autopilot plays it.
    Autopilot pilot(game, 0);
    Undrawn(true);
    ASSERT_TRUE(pilot.FightMatch(900.0)) << "no winner; state " << GameStateName(currentState);
    game.Run(0.3);
    Shot("computer_match_won");
    EXPECT_TRUE(Shown("WinScreenEntity"));
    EXPECT_TRUE(IsComputer(1)) << "the choice lasts the run";
    std::printf("[ info ] the %s won\n", Loser() == 1 ? "player" : "computer");
}

TEST_F(ComputerMatch, ADemonstrationMatchRunsToItsEndWithNoInput) {
    ChooseAndStart(true, true);
    Undrawn(true);
    // Not one key or click from here on.
    int endRounds = 0;
    double endRoundSince = -1.0;
    const double end = game.Time() + 900.0;
    while (currentState != WinScreen && game.Running() && game.Time() < end) {
        const bool wasEndRound = currentState == EndRound;
        game.Step(1);
        if (currentState == EndRound && !wasEndRound) {
            ++endRounds;
            endRoundSince = game.Time();
            if (endRounds == 1) Shot("demo_end_round"), Undrawn(true);
        } else if (wasEndRound && currentState != EndRound) {
            // The end-of-round screen stays up a few seconds, then the next
            // round counts down.
            EXPECT_EQ(currentState, Countdown);
            EXPECT_NEAR(game.Time() - endRoundSince, EndRoundScreenSystem::kDemoPause, 0.2);
        }
    }
    ASSERT_EQ(currentState, WinScreen) << "the demonstration did not end; state " << GameStateName(currentState);
    EXPECT_GE(endRounds, 2) << "a match is at least three rounds";
    game.Run(0.3);
    Shot("demo_match_won");
}

}  // namespace
