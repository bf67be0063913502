// Two games fed the same seed and the same inputs at the same fixed step stay
// the same battle, pass for pass, whether or not they draw; and one input
// more on one side shows in the battle hash from the pass it is played.
// The games are the real one on the test clock (each frame exactly 1/60 s),
// played one after the other, since the game keeps its state in globals.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "autopilot.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "ecs/gamenames.h"
#include "ecs/systemmanager.h"
#include "net/battlehash.h"
#include "net/netmatchstart.h"
#include "platform.h"
#include "scenario.h"

namespace {

// 25 s of battle: on the harness's seed the rams, a head-on meeting (which
// reseeds the generator) and a lost life fall within it.
constexpr int kPasses = 1500;
constexpr unsigned kMatchSeed = Scenario::kDefaultSeed;

struct Played {
    std::vector<std::uint64_t> hashes;  // after each pass
    std::vector<int> states;
};

// Boots the game, starts a battle and lets the autopilot fight it for
// `passes` passes, hashing after each. Draws one pass in `drawEvery` (0:
// none); presses player 2's skill key at pass `skillAt` (0: never).
Played Play(int drawEvery, int skillAt, int passes = kPasses) {
    Played out;
    for (int key = 0; key < 256; ++key) PlatSetKey(key, false);
    Scenario game;
    if (!game.Boot(::testing::TempDir() + "lockstep_log.txt")) {
        ADD_FAILURE() << "no display or no OpenGL 2.0";
        return out;
    }
    // A match starts alike on both machines only from the same seed and a
    // fresh world: the city laid out at start-up came from whatever the
    // generator held then (here: the game played before in this process),
    // and the main menu's camera breathing (on until the menu is left, which
    // this shortcut skips) from the time the menu was up.
    if (BaseSystem* menu = game.game->systemManager->GetSystem(SystemName::MainMenu)) menu->active = false;
    ResetForNetMatch(*game.game, kMatchSeed);
    requestedState = Countdown;
    if (!game.WaitState(Battle, 8.0)) {
        ADD_FAILURE() << "no battle; the game is in " << GameStateName(currentState);
        return out;
    }
    Autopilot pilot(game);
    for (int pass = 1; pass <= passes && game.Running(); ++pass) {
        pilot.Steer();
        if (skillAt && pass == skillAt) game.Press(PLAT_VK_RSHIFT);
        if (skillAt && pass == skillAt + 2) game.Release(PLAT_VK_RSHIFT);
        game.drawEveryFrame = drawEvery > 0 && pass % drawEvery == 0;
        game.Step(1);
        out.hashes.push_back(HashBattleState(*game.game->entityManager->componentManager));
        out.states.push_back(currentState);
    }
    return out;
}

TEST(NetLockstep, TheSameSeedAndInputsGiveTheSameBattleHashEveryPass) {
    const Played plain = Play(0, 0);
    const Played drawn = Play(25, 0);
    ASSERT_EQ(plain.hashes.size(), static_cast<std::size_t>(kPasses));
    ASSERT_EQ(drawn.hashes.size(), plain.hashes.size());
    for (std::size_t i = 0; i < plain.hashes.size(); ++i)
        ASSERT_EQ(drawn.hashes[i], plain.hashes[i]) << "the games went apart at pass " << i + 1;

    // The battle was fought to the end of a round, and every pass changed something.
    bool roundOver = false;
    for (int state : plain.states) roundOver = roundOver || state == EndRound || state == WinScreen;
    EXPECT_TRUE(roundOver);
    int unchanged = 0;
    for (std::size_t i = 1; i < plain.hashes.size(); ++i)
        if (plain.states[i] == Battle) unchanged += plain.hashes[i] == plain.hashes[i - 1];
    EXPECT_EQ(unchanged, 0) << "passes of battle that left the hash as it was";

    // One skill press more on one side: the same battle until it is played,
    // another one from then on.
    constexpr int kSkillAt = 300;
    const Played pressed = Play(0, kSkillAt, kSkillAt + 5);
    ASSERT_EQ(pressed.hashes.size(), static_cast<std::size_t>(kSkillAt + 5));
    for (int i = 0; i < kSkillAt - 1; ++i) ASSERT_EQ(pressed.hashes[i], plain.hashes[i]) << "pass " << i + 1;
    EXPECT_NE(pressed.hashes[kSkillAt - 1], plain.hashes[kSkillAt - 1]);
}

}  // namespace
