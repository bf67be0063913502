// Whole matches against the computer opponent, chosen on the Vorm select
// screen by clicks: a player at the keyboard (scripted keys) against the
// computer to the win screen, and a demonstration match (the computer on
// both sides) that runs to its win screen with no input at all, the
// end-of-round screens going on by themselves. Screenshots go to
// bin/screenshots/e2e/.

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "autopilot.h"
#include "control/computerplayer.h"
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
    // window every frame.
    void Undrawn(bool on) { game.showUndrawn = !on; }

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

    // The head of `player` in play, or null.
    const VormHeadComponent* Head(int player) const {
        const VormHeadComponent* found = nullptr;
        game.game->entityManager->componentManager->ForEachComponent<VormHeadComponent>([&](VormHeadComponent* head) {
            if (!found && head->player == player) found = head;
        });
        return found;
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

// One side's keys as a recorded battle shows them, checked against what a
// hand can do as they go.
struct KeyWatch {
    struct Key {
        const char* name;
        bool down = false;
        double since = -1.0;  // negative: not seen to change in this round yet
        int presses = 0;
    };
    Key left{"left"}, right{"right"};
    double lastTurnPress = -1.0;
    const Key* lastTurn = nullptr;
    double lastSkill = -1.0;
    int skills = 0;
    int player = 0;

    // A new round: its Vorms are new, and so is the hand that steers them.
    // The hand may already hold a key when the battle starts (it steers
    // through the countdown): a round's first pass only shows where it is.
    void NewRound() {
        left.since = right.since = lastTurnPress = lastSkill = -1.0;
        lastTurn = nullptr;
        fresh = true;
    }
    bool fresh = true;
    void Watch(Key& key, bool down, double now) {
        if (down == key.down) return;
        if (key.since >= 0.0) {
            if (down) {
                EXPECT_GE(now - key.since, kHumanHand.minRelease - 1e-6)
                    << "player " << player + 1 << "'s " << key.name << " key pressed again too soon at " << now;
            } else {
                EXPECT_GE(now - key.since, kHumanHand.minHold - 1e-6)
                    << "player " << player + 1 << "'s " << key.name << " key let go too soon at " << now;
            }
        }
        if (down) {
            ++key.presses;
            if (lastTurn && lastTurn != &key && lastTurnPress >= 0.0) {
                EXPECT_GE(now - lastTurnPress, kHumanHand.minAlternate - 1e-6)
                    << "player " << player + 1 << " alternated faster than fingers can at " << now;
            }
            lastTurn = &key;
            lastTurnPress = now;
        }
        key.down = down;
        key.since = now;
    }
    void See(const ControlInputs& in, double now) {
        EXPECT_FALSE(in.turnLeft && in.turnRight) << "player " << player + 1 << " held both turn keys at " << now;
        if (fresh) {
            left.down = in.turnLeft;
            right.down = in.turnRight;
            fresh = false;
            return;
        }
        Watch(left, in.turnLeft, now);
        Watch(right, in.turnRight, now);
        if (in.skill) {
            // The skill key goes down in one pass only; it has to come up
            // and go down again before the next press.
            if (lastSkill >= 0.0) {
                EXPECT_GE(now - lastSkill, kHumanHand.minHold + kHumanHand.minRelease - 1e-6)
                    << "player " << player + 1 << "'s skill key tapped too fast at " << now;
            }
            lastSkill = now;
            ++skills;
        }
    }
};

TEST_F(ComputerMatch, TheComputersKeysKeepToAHumanHand) {
    // Player 1 at Hard (three presses of its toggle), player 2 at Easy (one):
    // the quickest and the slowest eyes behind the same hands.
    GoTo(MainMenu);
    Press("PlayButton");
    ASSERT_TRUE(game.WaitState(VormSelect, 1.0));
    Settle();
    for (int i = 0; i < 3; ++i) Press("P1Control");
    Press("P2Control");
    ASSERT_EQ(GetComputerLevel(0), ComputerLevel::Hard);
    ASSERT_EQ(GetComputerLevel(1), ComputerLevel::Easy);
    ASSERT_TRUE(IsComputer(0) && IsComputer(1));
    requestedState = Countdown;
    ASSERT_TRUE(game.WaitState(Battle, 10.0));
    Undrawn(true);

    // Every pass of two minutes of battle (one pass a frame on the test
    // clock), over as many rounds as that takes.
    KeyWatch watches[2];
    watches[1].player = 1;
    bool inBattle = true;
    double battle = 0.0;
    while (battle < 120.0 && currentState != WinScreen && game.Running() && !HasFailure()) {
        game.Step(1);
        if (currentState != Battle) {
            if (inBattle)
                for (KeyWatch& w : watches) w.NewRound();
            inBattle = false;
            continue;
        }
        inBattle = true;
        battle += 1.0 / 60.0;
        for (int p = 0; p < 2; ++p) {
            const VormHeadComponent* head = Head(p);
            if (head) watches[p].See(ReadControls(*head), game.Time());
        }
    }
    // It did play: turns both ways and its skill.
    for (const KeyWatch& w : watches) {
        SCOPED_TRACE(w.player);
        EXPECT_GT(w.left.presses, 10);
        EXPECT_GT(w.right.presses, 10);
        EXPECT_GT(w.skills, 0);
    }
}

}  // namespace
