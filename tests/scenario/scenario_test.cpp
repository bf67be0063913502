// The game as a player meets it: start-up and the splash, screens switched
// under the wipe, the countdown into the battle and the pause, a canvas button
// clicked through the mouse collider, and the scenario scripts. Saves screenshots of what it sees.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "components/components.h"
#include "ecs/entitymanager.h"
#include "ecs/gamerules.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestatemanager.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "eventrecorder.h"
#include "platform.h"
#include "scenario.h"
#include "scenario_script.h"

namespace {

const std::string kShots = "screenshots";

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir(kShots.c_str(), 0755);
        blocksBefore = TrackedBlockCount();
        ASSERT_TRUE(game.Boot(::testing::TempDir() + "scenario_log.txt")) << "no display or no OpenGL 2.0";
    }
    // Everything the game made is released at shutdown.
    void TearDown() override {
        game.Shutdown();
        EXPECT_EQ(TrackedBlockCount(), blocksBefore);
    }
    void Shot(const std::string& name) { EXPECT_TRUE(game.Screenshot(kShots + "/" + name + ".png")) << name; }

    Scenario game;
    std::size_t blocksBefore = 0;
};

TEST_F(Play, StartsOnTheSplashAndWipesToTheMainMenu) {
    EXPECT_EQ(currentState, Splash);
    BaseEntity* overlay = game.Find(EntityKind::ScreenOverlay, "Transition Screen");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetComponent<DrawComponent>()->color.a, 0.0f);
    EXPECT_EQ(overlay->GetComponent<DrawComponent>()->layer, 1);
    BaseEntity* mouse = game.Find(EntityKind::Mouse, "MouseEntity");
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->GetComponent<DrawComponent>()->color.a, 0.0f);
    EXPECT_GT(mouse->GetComponent<TransformComponent>()->scale.x, 1.0f);  // sized by its picture
    // The three logos of the splash sequence, two seconds each.
    game.Run(0.5);
    Shot("splash_1");
    game.Run(2.0);
    Shot("splash_2");
    game.Run(2.0);
    Shot("splash_3");
    EXPECT_EQ(currentState, Splash);

    requestedState = MainMenu;
    game.Step(15);
    EXPECT_TRUE(game.game->gameStateManager->wipingIn);
    EXPECT_FALSE(game.game->systemManager->GetSystem("Input")->active);
    const float alpha = overlay->GetComponent<DrawComponent>()->color.a;
    EXPECT_NEAR(alpha, 0.5f, 0.05f);
    Shot("wipe_half_way");
    ASSERT_TRUE(game.WaitState(MainMenu, 1.0));
    game.Run(0.6);
    EXPECT_FALSE(game.game->gameStateManager->wipingOut);
    EXPECT_TRUE(game.game->systemManager->GetSystem("Input")->active);
    Shot("main_menu");
}

TEST_F(Play, TheCountdownLeadsIntoTheBattleAfterThreeAndAHalfSeconds) {
    requestedState = Countdown;
    game.Step(1);
    ASSERT_EQ(currentState, Countdown);
    const double start = game.Time();
    game.Run(1.2);
    Shot("countdown");
    ASSERT_TRUE(game.WaitState(Battle, 4.0));
    EXPECT_NEAR(game.Time() - start, 3.5, 2.0 / 60.0);
    EXPECT_FALSE(game.Find(EntityKind::Canvas, "CountDownEntity")->active);
    EXPECT_FALSE(game.game->systemManager->GetSystem("Input")->active);
    game.Run(0.5);
    Shot("battle");

    // Escape pauses on release; the game runs on under the pause menu.
    game.Press(PLAT_VK_ESCAPE);
    game.Step(3);
    EXPECT_EQ(currentState, Battle);
    game.Release(PLAT_VK_ESCAPE);
    game.Step(2);
    EXPECT_EQ(currentState, Pause);
    EXPECT_EQ(timeScale, 0.0f);
}

int gPressed = 0;
void Pressed(SystemManager*) { ++gPressed; }

TEST_F(Play, AButtonUnderTheCursorActsOncePerPressAndTheClickComesOnRelease) {
    // The countdown has no buttons and no click listeners of its own.
    requestedState = Countdown;
    game.Step(1);
    ASSERT_EQ(currentState, Countdown);
    gPressed = 0;
    auto* counter = TRACKED_NEW(EventRecorder<Events::EV_MOUSE_ONCLICK>);  // clicks anywhere
    game.game->systemManager->AddSystem(counter);
    BaseEntity* canvas = game.game->entityManager->NewEntity(EntityKind::Canvas, "Test UI");
    game.game->eventManager->Emit(Events::EV_NEW_UI_ELEMENT{
        canvas->GetComponent<CanvasComponent>(), MKVec2{0.825f, 0.5f}, Button, "TestButton", "UIBack", "Options",
        "UIBack_Hover", "UIBack_Click", Pressed, Color4{1.0f, 1.0f, 1.0f, 1.0f}, 1, 1});

    // The button's window pixel.
    const int x = static_cast<int>(std::lround(0.825f * GameRules::kWindowWidth));
    const int y = GameRules::kWindowHeight / 2;
    struct Step {
        int x, y;
        bool held;
        int frames;
        int pressedAfter, clicksAfter;
    };
    const Step steps[] = {
        {x, y, false, 2, 0, 0},      // hover
        {x, y, true, 3, 1, 0},       // held: acts once, no click yet
        {x, y, false, 1, 1, 1},      // let go: the click
        {200, 200, false, 1, 1, 1},  // away (the collider follows a frame later)
        {200, 200, true, 2, 1, 1},   // pressed away from it, then dragged on
        {x, y, true, 2, 2, 1},      {x, y, false, 1, 2, 2},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        game.MoveMouse(s.x, s.y);
        if (s.held)
            game.Press(PLAT_VK_LBUTTON);
        else
            game.Release(PLAT_VK_LBUTTON);
        game.Step(s.frames);
        EXPECT_EQ(gPressed, s.pressedAfter);
        EXPECT_EQ(counter->seen.size(), static_cast<std::size_t>(s.clicksAfter));
    }
    game.MoveMouse(x, y);
    game.Step(1);
    Shot("button_hover");
}

// The example script passes; every command misused, and expectations that
// fail on a game still in the splash, are reported by line; so is a fight that
// runs out of time.
TEST(Scripts, TheExampleScriptPassesAndMisuseAndFailedExpectationsAreReported) {
    const std::string example = std::string(VORMS_SCENARIO_SCRIPTS) + "/splash_to_countdown.txt";
    std::ostringstream messages;
    EXPECT_EQ(RunScriptFile(example, kShots + "/script", messages), ScriptPassed) << messages.str();
    std::ifstream shot(kShots + "/script/countdown.png");
    EXPECT_TRUE(shot.good());

    struct Case {
        const char* script;
        ScriptResult result;
        const char* message;
    };
    const Case cases[] = {
        {"step 2\nexpect-state Battle\n", ScriptExpectationFailed, "t:2: expected state Battle, the game is in Splash"},
        {"wait-state Battle 0.1\n", ScriptExpectationFailed, "t:1: state Battle not reached within 0.1 s"},
        {"step 2\njump 3\n", ScriptError, "t:2: unknown command 'jump'"},
        {"# nothing runs before the typo\nclick 10\n", ScriptError, "t:2: usage: click X Y [FRAMES]"},
        {"tap Hyperspace\n", ScriptError, "t:1: usage: tap KEY [FRAMES]"},
        {"expect-state Nowhere\n", ScriptError, "t:1: usage: expect-state STATE"},
        {"fight EndRound\n", ScriptError, "t:1: usage: fight STATE SECONDS"},
        {"fight Nowhere 10\n", ScriptError, "t:1: usage: fight STATE SECONDS"},
        {"fight EndRound ten\n", ScriptError, "t:1: usage: fight STATE SECONDS"},
        {"expect-stopped now\n", ScriptError, "t:1: usage: expect-stopped"},
        // A hitch the game would spend ages catching up on, 1/45 s a frame.
        {"hitch 1e30\n", ScriptError, "t:1: usage: hitch SECONDS (more than 0, at most 60)"},
        {"hitch 0\n", ScriptError, "t:1: usage: hitch SECONDS"},
        {"hitch 61\n", ScriptError, "t:1: usage: hitch SECONDS"},
        {"fight EndRound 10\n", ScriptExpectationFailed, "t:1: no battle to fight, the game is in Splash"},
        {"expect-stopped\n", ScriptExpectationFailed, "t:1: the game is still running, in Splash"},
    };
    Scenario game;
    ASSERT_TRUE(game.Boot(::testing::TempDir() + "script_log.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::ostringstream out;
        EXPECT_EQ(RunScriptText(game, c.script, "t", kShots, out), c.result);
        EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
    }

    // A battle that runs out of time fails with the lives left.
    std::ostringstream out;
    EXPECT_EQ(RunScriptText(game, "request Countdown\nwait-state Battle 5\nfight EndRound 0.5\n", "t", kShots, out),
              ScriptExpectationFailed);
    EXPECT_NE(out.str().find("t:3: the battle did not end within 0.5 s (lives left 3 and 3)"), std::string::npos)
        << out.str();
    EXPECT_EQ(currentState, Battle);
}

}  // namespace
