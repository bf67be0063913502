// The menus from the keyboard: the arrows move the focus the pads use, Enter
// presses, Escape goes back where a screen has Back or No (and the pause
// menu's own Escape continues), on every menu; on the Vorm select screen each
// player's turn keys step that player's type. Nothing of it reaches a battle.

#include <string>
#include <vector>

#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/gamestate.h"
#include "platform.h"
#include "screenplay.h"
#include "systems/inputsystem.h"

namespace {

class KeyboardMenus : public ScreenPlay {
protected:
    void SetUp() override {
        ScreenPlay::SetUp();
        input = System<InputSystem>("Input");
        ASSERT_NE(input, nullptr);
    }
    std::string Focused() const {
        const BaseEntity* button = input->menuFocus.Focused();
        return button ? button->name : "";
    }
    int VormType(int player) const {
        for (auto* head = game.game->entityManager->componentManager->Head<VormHeadComponent>(); head;
             head = static_cast<VormHeadComponent*>(head->next))
            if (head->player == player && head->owner->active) return head->vormType;
        return -1;
    }

    InputSystem* input = nullptr;
};

// One key after another on each menu: the button focused after it, and the
// state it leads to (a state change is waited for, wipe included).
TEST_F(KeyboardMenus, ArrowsMoveTheFocusEnterPressesEscapeGoesBack) {
    struct Key {
        int vk;
        const char* focused;  // after the key ("" when none is focused)
        int state;            // after the key
    };
    struct Visit {
        const char* what;
        int start;
        std::vector<Key> keys;
    };
    const Visit visits[] = {
        {"main menu",
         MainMenu,
         {{PLAT_VK_DOWN, "PlayButton", MainMenu},  // the first press only shows the focus
          {PLAT_VK_DOWN, "OptionsButton", MainMenu},
          {PLAT_VK_RIGHT, "CreditsButton", MainMenu},
          {PLAT_VK_DOWN, "QuitButton", MainMenu},
          {PLAT_VK_LEFT, "CreditsButton", MainMenu},
          {PLAT_VK_UP, "OptionsButton", MainMenu},
          {PLAT_VK_RETURN, "FullscreenButton", Options},
          {PLAT_VK_ESCAPE, "PlayButton", MainMenu}}},  // a new screen starts at its first button
        {"quitting from the main menu",
         MainMenu,
         {{PLAT_VK_UP, "PlayButton", MainMenu},
          {PLAT_VK_UP, "PlayButton", MainMenu},  // the first one stays
          {PLAT_VK_DOWN, "OptionsButton", MainMenu},
          {PLAT_VK_DOWN, "CreditsButton", MainMenu},
          {PLAT_VK_DOWN, "QuitButton", MainMenu},
          {PLAT_VK_RETURN, "NoButton", Confirmation},
          {PLAT_VK_LEFT, "YesButton", Confirmation},
          {PLAT_VK_ESCAPE, "PlayButton", MainMenu}}},
        {"pause",
         Pause,
         {{PLAT_VK_DOWN, "PauseContinueButton", Pause},
          {PLAT_VK_DOWN, "PauseRestartButton", Pause},
          {PLAT_VK_DOWN, "PauseOptionsButton", Pause},
          {PLAT_VK_RETURN, "FullscreenButton", Options},
          {PLAT_VK_ESCAPE, "PauseContinueButton", Pause},  // back, and no further
          {PLAT_VK_DOWN, "PauseRestartButton", Pause},
          {PLAT_VK_DOWN, "PauseOptionsButton", Pause},
          {PLAT_VK_DOWN, "PauseReturnToMainButton", Pause},
          {PLAT_VK_RETURN, "NoButton", Confirmation},
          {PLAT_VK_ESCAPE, "PauseContinueButton", Pause},
          {PLAT_VK_ESCAPE, "", Countdown}}},  // the pause menu's own Escape
        {"end of a round",
         EndRound,
         {{PLAT_VK_DOWN, "EndNextButton", EndRound},
          {PLAT_VK_DOWN, "EndSelectButton", EndRound},
          {PLAT_VK_ESCAPE, "EndSelectButton", EndRound},  // no way back here
          {PLAT_VK_RETURN, "Confirm", VormSelect},
          {PLAT_VK_ESCAPE, "Confirm", VormSelect}}},  // nor there (its Back is for network games)
        {"end of the match",
         WinScreen,
         {{PLAT_VK_DOWN, "RestartButton", WinScreen},
          {PLAT_VK_DOWN, "ReturnToMainButton", WinScreen},
          {PLAT_VK_RETURN, "PlayButton", MainMenu}}},
    };
    int mouseX = 100;
    for (const Visit& visit : visits) {
        SCOPED_TRACE(visit.what);
        // The mouse moving drops the focus: the visit's first key shows it again.
        game.MoveMouse(mouseX += 20, 5);
        game.Step(1);
        GoTo(visit.start);
        int n = 0;
        for (const Key& key : visit.keys) {
            SCOPED_TRACE("key " + std::to_string(n++));
            game.Tap(key.vk);
            if (key.state != currentState) {
                EXPECT_TRUE(game.WaitState(key.state, 1.0)) << GameStateName(currentState);
                Settle();
            }
            game.Step(2);
            EXPECT_EQ(currentState, key.state) << GameStateName(currentState);
            EXPECT_EQ(Focused(), key.focused);
        }
    }
}

// Player 1's A and D and player 2's Left and Right step their own Vorm type;
// up and down go over the toggles and FIGHT, Enter confirms, and letting go
// of Enter on the help screen is its click.
TEST_F(KeyboardMenus, OnTheVormSelectScreenEachPlayerStepsTheirOwnType) {
    GoTo(VormSelect);
    const int start[2] = {VormType(0), VormType(1)};
    struct Step {
        int vk;
        int steps[2];  // types moved on from the start, per player
    } const steps[] = {
        {PLAT_VK_RIGHT, {0, 1}}, {PLAT_VK_D, {1, 1}}, {PLAT_VK_D, {2, 1}}, {PLAT_VK_A, {1, 1}}, {PLAT_VK_LEFT, {1, 0}},
    };
    for (const Step& step : steps) {
        game.Tap(step.vk);
        for (int player = 0; player < 2; ++player)
            EXPECT_EQ(VormType(player), (start[player] + step.steps[player]) % 3) << "player " << player + 1;
    }
    const std::pair<int, const char*> moves[] = {
        {PLAT_VK_DOWN, "Confirm"},   {PLAT_VK_UP, "P2Control"}, {PLAT_VK_UP, "P1Control"},
        {PLAT_VK_DOWN, "P2Control"}, {PLAT_VK_DOWN, "Confirm"},
    };
    for (const auto& move : moves) {
        game.Tap(move.first);
        EXPECT_EQ(Focused(), move.second);
    }
    game.Tap(PLAT_VK_RETURN);
    ASSERT_TRUE(game.WaitState(Help, 0.2));
    game.Run(0.6);  // the first visit's delay
    EXPECT_EQ(currentState, Help) << "the Enter that confirmed also left the help screen";
    game.Tap(PLAT_VK_RETURN);
    EXPECT_TRUE(game.WaitState(Countdown, 0.2)) << GameStateName(currentState);
}

// Enter on a side's toggle moves it on, Player -> Computer: Easy -> Normal ->
// Hard -> Player, and the button says so; the other side stays a player.
TEST_F(KeyboardMenus, EnterStepsAToggleThroughTheComputersLevels) {
    GoTo(VormSelect);
    game.Tap(PLAT_VK_DOWN);
    game.Tap(PLAT_VK_UP);
    ASSERT_EQ(Focused(), "P2Control");
    const auto label = [&](const char* button) {
        return std::string(game.Component<CanvasElementComponent>(EntityKind::CanvasButton, button)->text);
    };
    for (const char* expected : {"Computer: Easy", "Computer: Normal", "Computer: Hard", "Player"}) {
        game.Tap(PLAT_VK_RETURN);
        EXPECT_EQ(label("P2Control"), expected);
        EXPECT_EQ(ControllerLabel(1), expected);
        EXPECT_EQ(label("P1Control"), "Player");
        EXPECT_FALSE(IsComputer(0));
    }
    EXPECT_EQ(currentState, VormSelect);
}

// Keys held or let go on a menu never act in the battle it leads to: Enter
// that continues from the pause menu, Escape that comes back from the
// options, and a turn key held through the countdown do nothing more.
TEST_F(KeyboardMenus, MenuKeysDoNotReachTheBattle) {
    GoTo(Pause);
    game.Tap(PLAT_VK_RETURN);  // shows the focus on Continue
    game.Press(PLAT_VK_RETURN);
    game.Step(2);
    ASSERT_EQ(currentState, Countdown);
    ASSERT_TRUE(game.WaitState(Battle, 4.0));
    game.Release(PLAT_VK_RETURN);
    game.Run(0.5);
    EXPECT_EQ(currentState, Battle);

    GoTo(Pause);  // the keys still drive: the focus is on Continue
    game.Tap(PLAT_VK_DOWN);
    game.Tap(PLAT_VK_DOWN);
    game.Tap(PLAT_VK_RETURN);
    ASSERT_EQ(currentState, Options);
    game.Tap(PLAT_VK_ESCAPE);
    game.Step(1);
    ASSERT_EQ(currentState, Pause);
    game.Run(0.5);
    EXPECT_EQ(currentState, Pause) << "the Escape that came back also continued";
    game.Tap(PLAT_VK_ESCAPE);
    ASSERT_TRUE(game.WaitState(Countdown, 0.1));
    ASSERT_TRUE(game.WaitState(Battle, 4.0));
    game.Press(PLAT_VK_ESCAPE);
    game.Step(3);
    EXPECT_EQ(currentState, Battle) << "Escape pauses when let go, not when pressed";
    game.Release(PLAT_VK_ESCAPE);
    EXPECT_TRUE(game.WaitState(Pause, 0.1));
}

}  // namespace
