// The game played from gamepads: the whole game on the test clock, the pads
// SDL virtual pads whose buttons and sticks reach the game through SDL's
// events, the keyboard scripted beside them. Battle inputs, pause, the menus
// by pad alone, hot-plugging mid-battle, rumble and the tutorial's pad
// prompts.

#include <cstring>
#include <functional>

#include "control/menufocus.h"
#include "control/padcontrols.h"
#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "mk.h"
#include "screenplay.h"
#include "systems/graphicssystem.h"
#include "systems/inputsystem.h"
#include "systems/optionsmenusystem.h"
#include "systems/vormsystem.h"
#include "virtualpad.h"

namespace {

class PadPlay : public ScreenPlay {
protected:
    void SetUp() override {
        ScreenPlay::SetUp();
        ResetControls();
        vorms = System<VormSystem>("Vorm");
        input = System<InputSystem>("Input");
        ASSERT_NE(vorms, nullptr);
        ASSERT_NE(input, nullptr);
    }
    void TearDown() override {
        ResetControls();
        ScreenPlay::TearDown();
    }

    // Pad changes reach the game as SDL events, picked up by the pump at the
    // end of a frame; each change here is followed by that pump, so the next
    // frame's input snapshot has it, as it has a scripted key.
    static void Pump() { MKSysUpdate(); }
    // Plugs pad `slot` in (slot 0 first, so it becomes player 1's) and lets
    // the game see it.
    void Plug(int slot) {
        ASSERT_TRUE(pads[slot].Plug()) << SDL_GetError();
        Pump();
        game.Step(1);
        ASSERT_TRUE(PadPlaying(slot)) << "pad " << slot << " was not taken into its slot";
    }
    void Unplug(int slot) {
        pads[slot].Unplug();
        Pump();
    }
    void Hold(int slot, int button, bool down) {
        pads[slot].Button(button, down);
        Pump();
    }
    void Stick(int slot, int axis, float value) {
        pads[slot].Axis(axis, value);
        Pump();
    }
    void Rest(int slot) {
        pads[slot].Rest();
        Pump();
    }
    // Down for `frames`, then up and one more frame so the release is seen.
    void Tap(int slot, int button, int frames = 2) {
        Hold(slot, button, true);
        game.Step(frames);
        Hold(slot, button, false);
        game.Step(1);
    }
    void ToBattle() {
        GoTo(Countdown);
        ASSERT_TRUE(game.WaitState(Battle, 4.0));
    }
    void ToMainMenu() { GoTo(MainMenu); }

    VormHeadComponent* Head(int player) const {
        for (auto* head = game.game->entityManager->componentManager->Head<VormHeadComponent>(); head;
             head = static_cast<VormHeadComponent*>(head->next))
            if (head->player == player && head->owner->active) return head;
        return nullptr;
    }
    ControlInputs Inputs(int player) const { return ReadControls(*Head(player)); }

    std::string Focused() const {
        const BaseEntity* button = input->menuFocus.Focused();
        return button ? button->name : "";
    }
    // The button shows its hover picture (and not its idle one).
    bool ShowsHover(const char* name) const {
        const auto* element = game.Component<CanvasElementComponent>(EntityKind::CanvasButton, name);
        const auto* draw = game.Component<DrawComponent>(EntityKind::CanvasButton, name);
        return element && draw && draw->texture == element->hoverTexture && draw->texture != element->idleTexture;
    }
    static int Rumbles(const VirtualPad& pad, std::uint16_t strength) {
        int n = 0;
        for (const auto& r : pad.rumbles) n += r.low == strength && r.high == strength;
        return n;
    }

    VirtualPad pads[2];
    VormSystem* vorms = nullptr;
    InputSystem* input = nullptr;
};

TEST_F(PadPlay, APadTurnsAndUsesTheSkillForItsOwnPlayer) {
    Plug(0);
    Plug(1);
    ToBattle();
    struct Case {
        const char* what;
        int slot;
        int button;    // or -1
        float stickX;  // the left stick's x when no button
        bool left, right, skill;
    };
    const Case cases[] = {
        {"d-pad left", 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, true, false, false},
        {"d-pad right", 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, false, true, false},
        {"stick left", 0, -1, -0.7f, true, false, false},
        {"stick right", 1, -1, 0.7f, false, true, false},
        {"stick in its dead zone", 0, -1, -0.3f, false, false, false},
        {"A", 0, SDL_CONTROLLER_BUTTON_A, 0, false, false, true},
        {"right shoulder", 1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, false, false, true},
        {"B does nothing in a battle", 0, SDL_CONTROLLER_BUTTON_B, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rest(0);
        Rest(1);
        game.Step(2);
        if (c.button >= 0)
            Hold(c.slot, c.button, true);
        else
            Stick(c.slot, SDL_CONTROLLER_AXIS_LEFTX, c.stickX);
        game.Step(1);
        const ControlInputs in = Inputs(c.slot);
        EXPECT_EQ(in.turnLeft, c.left);
        EXPECT_EQ(in.turnRight, c.right);
        EXPECT_EQ(in.skill, c.skill);
        const ControlInputs other = Inputs(1 - c.slot);  // the other player's pad is at rest
        EXPECT_FALSE(other.turnLeft || other.turnRight || other.skill);
        game.Step(1);
        EXPECT_FALSE(Inputs(c.slot).skill) << "a held skill button fires once";
    }
    Rest(0);
    Rest(1);

    // What the rules do with it: the head turns, the skill fires.
    auto* rotation = &Head(0)->owner->GetComponent<TransformComponent>()->rotation;
    game.Step(2);
    const float before = *rotation;
    Hold(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    game.Step(10);
    EXPECT_GT(*rotation, before) << "turning left turns counter-clockwise";
    Hold(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    vorms->SetVormType(1, VormType::Shoot);  // fresh Vorms, skills charged
    game.Step(1);
    Tap(1, SDL_CONTROLLER_BUTTON_A);
    EXPECT_LT(Head(1)->skillTimer, 0.1f) << "player 2's skill did not fire";
    EXPECT_GT(Head(0)->skillTimer, 2.9f);
}

TEST_F(PadPlay, KeyboardAndPadsPlayAtTheSameTime) {
    Plug(0);
    ToBattle();
    Hold(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    game.Press(Head(1)->keyRight);
    game.Step(1);
    EXPECT_TRUE(Inputs(0).turnLeft);
    EXPECT_TRUE(Inputs(1).turnRight);
    // Player 1 on both: the keys add to the pad; left still wins in the rules.
    game.Press(Head(0)->keyRight);
    game.Step(1);
    EXPECT_TRUE(Inputs(0).turnLeft);
    EXPECT_TRUE(Inputs(0).turnRight);
    Hold(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    game.Step(1);
    EXPECT_FALSE(Inputs(0).turnLeft);
    EXPECT_TRUE(Inputs(0).turnRight);
    game.Release(Head(0)->keyRight);
    game.Release(Head(1)->keyRight);
}

TEST_F(PadPlay, StartPausesAndResumesWhenLetGo) {
    Plug(0);
    Plug(1);
    ToBattle();
    Hold(0, SDL_CONTROLLER_BUTTON_START, true);
    game.Step(3);
    EXPECT_EQ(currentState, Battle) << "a held Start does not pause yet";
    Hold(0, SDL_CONTROLLER_BUTTON_START, false);
    ASSERT_TRUE(game.WaitState(Pause, 0.1));
    game.Run(0.5);
    EXPECT_EQ(currentState, Pause) << "the release that paused also resumed";
    Tap(1, SDL_CONTROLLER_BUTTON_START);  // any pad resumes
    ASSERT_TRUE(game.WaitState(Countdown, 0.1));
    EXPECT_TRUE(game.WaitState(Battle, 4.0));
}

TEST_F(PadPlay, FromTheMainMenuToABattleByPadAlone) {
    Plug(0);
    ToMainMenu();
    EXPECT_EQ(Focused(), "");
    Tap(0, SDL_CONTROLLER_BUTTON_A);  // the first press shows the focus
    EXPECT_EQ(currentState, MainMenu);
    EXPECT_EQ(Focused(), "PlayButton");
    EXPECT_TRUE(ShowsHover("PlayButton"));
    Shot("pad_main_menu");
    Tap(0, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(game.WaitState(VormSelect, 1.0));
    Settle();
    game.Step(1);  // the hover picture is drawn in the pass after the focus lands
    EXPECT_EQ(Focused(), "Confirm");
    EXPECT_TRUE(ShowsHover("Confirm"));
    Shot("pad_vorm_select");
    Tap(0, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(game.WaitState(Help, 0.5));
    game.Run(0.6);  // the help screen's first-visit delay
    EXPECT_EQ(currentState, Help) << "the press that confirmed also left the help screen";
    Tap(0, SDL_CONTROLLER_BUTTON_A);  // a click anywhere
    ASSERT_TRUE(game.WaitState(Countdown, 0.5));
    EXPECT_TRUE(game.WaitState(Battle, 4.0));
}

TEST_F(PadPlay, TheFocusMovesInReadingOrderAndRepeatsWhenHeld) {
    Plug(0);
    ToMainMenu();
    struct Move {
        int button;
        const char* focused;
    };
    const Move moves[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "PlayButton"},  // shown first, not moved
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "OptionsButton"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "CreditsButton"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "QuitButton"},    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "NetworkButton"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "NetworkButton"},  // the last one stays
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "QuitButton"},      {SDL_CONTROLLER_BUTTON_DPAD_UP, "CreditsButton"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "OptionsButton"},
    };
    const char* const buttons[] = {"PlayButton", "OptionsButton", "CreditsButton", "QuitButton", "NetworkButton"};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.focused);
        Tap(0, m.button);
        EXPECT_EQ(Focused(), m.focused);
        for (const char* b : buttons) EXPECT_EQ(ShowsHover(b), std::strcmp(b, m.focused) == 0) << b;
        EXPECT_EQ(currentState, MainMenu);
    }
    // The stick moves it too, and a direction held repeats after 0.4 s,
    // then every 0.12 s.
    Stick(0, SDL_CONTROLLER_AXIS_LEFTY, -0.8f);
    game.Step(1);
    EXPECT_EQ(Focused(), "PlayButton");
    Stick(0, SDL_CONTROLLER_AXIS_LEFTY, 0.8f);
    game.Run(0.3);
    EXPECT_EQ(Focused(), "OptionsButton");
    game.Run(0.15);
    EXPECT_EQ(Focused(), "CreditsButton");
    game.Run(0.12);
    EXPECT_EQ(Focused(), "QuitButton");
    Rest(0);
    game.Step(1);
}

TEST_F(PadPlay, OnTheVormSelectScreenEachPadStepsItsOwnSide) {
    Plug(0);
    Plug(1);
    ToMainMenu();
    Press("PlayButton");
    ASSERT_TRUE(game.WaitState(VormSelect, 1.0));
    Settle();
    struct Step {
        int slot, button;
        int p1, p2;  // types after it: 0 Speed, 1 Shoot, 2 Flip
    };
    const Step steps[] = {
        {0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, 2}, {0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 2, 2},
        {0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, 2},  {1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, 1},
        {1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, 2},
    };
    for (const Step& s : steps) {
        Tap(s.slot, s.button);
        EXPECT_EQ(Head(0)->vormType, s.p1);
        EXPECT_EQ(Head(1)->vormType, s.p2);
    }
    // Up and down go over Confirm and the Player/Computer toggles.
    EXPECT_EQ(Focused(), "Confirm");
    Tap(1, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(Focused(), "P2Control");
    Tap(0, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(Focused(), "P1Control");
    // A on the toggle moves the side on, from either pad: the computer at
    // each level from Easy up, then Player again.
    const struct {
        int slot;
        bool computer;
        ComputerLevel level;
    } presses[] = {
        {0, true, ComputerLevel::Easy},
        {1, true, ComputerLevel::Normal},
        {0, true, ComputerLevel::Hard},
        {1, false, ComputerLevel::Hard},
    };
    for (const auto& p : presses) {
        Tap(p.slot, SDL_CONTROLLER_BUTTON_A);
        EXPECT_EQ(IsComputer(0), p.computer);
        if (p.computer) {
            EXPECT_EQ(GetComputerLevel(0), p.level);
        }
        EXPECT_FALSE(IsComputer(1));
    }
    EXPECT_EQ(currentState, VormSelect);
}

TEST_F(PadPlay, BGoesBackWhereTheScreenHasAWayBack) {
    Plug(0);
    struct Case {
        const char* what;
        std::function<void()> reach;
        int reached, afterB;
    };
    const Case cases[] = {
        {"options from the main menu",
         [&] {
             ToMainMenu();
             Press("OptionsButton");
         },
         Options, MainMenu},
        {"quitting from the main menu",
         [&] {
             ToMainMenu();
             Press("QuitButton");
         },
         Confirmation, MainMenu},
        {"pause",
         [&] {
             ToBattle();
             Tap(0, SDL_CONTROLLER_BUTTON_START);
         },
         Pause, Countdown},
        {"options from the pause menu", [&] { Press("PauseOptionsButton"); }, Options, Pause},
        {"the main menu has none", [&] { ToMainMenu(); }, MainMenu, MainMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.reach();
        ASSERT_TRUE(game.WaitState(c.reached, 1.0));
        Settle();
        Tap(0, SDL_CONTROLLER_BUTTON_B);
        EXPECT_TRUE(game.WaitState(c.afterB, 1.0)) << GameStateName(currentState);
        game.Run(0.2);
        EXPECT_EQ(currentState, c.afterB);
        Settle();
        if (c.afterB == Countdown) GoTo(Pause);
    }
}

TEST_F(PadPlay, AHeldAcrossAScreenChangePressesNothingThere) {
    Plug(0);
    auto* options = System<OptionsMenuSystem>("Options");
    ASSERT_NE(options, nullptr);
    ToBattle();
    Tap(0, SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(game.WaitState(Pause, 0.1));
    for (int i = 0; i < 3; ++i) Tap(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Focused(), "PauseOptionsButton");
    const bool fullScreen = options->fullScreen;
    Hold(0, SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(game.WaitState(Options, 0.1));  // no wipe: the held A meets the new screen at once
    game.Run(0.5);
    EXPECT_EQ(Focused(), "FullscreenButton");
    EXPECT_EQ(options->fullScreen, fullScreen) << "the held press toggled full screen";
    Hold(0, SDL_CONTROLLER_BUTTON_A, false);
    game.Step(2);
    EXPECT_EQ(currentState, Options);
    EXPECT_EQ(options->fullScreen, fullScreen);
    Tap(0, SDL_CONTROLLER_BUTTON_A, 30);  // a new press does, once however long it is held
    EXPECT_NE(options->fullScreen, fullScreen);
}

TEST_F(PadPlay, TheMouseTakesOverWhenItMoves) {
    Plug(0);
    ToMainMenu();
    Tap(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Tap(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Focused(), "OptionsButton");
    ASSERT_TRUE(ShowsHover("OptionsButton"));
    game.MoveMouse(300, 900);  // over no button
    game.Step(2);
    EXPECT_EQ(Focused(), "");
    EXPECT_FALSE(ShowsHover("OptionsButton"));
    // The pad's next input shows the focus again, where a screen starts it.
    Tap(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Focused(), "PlayButton");
    // The mouse clicks as ever.
    Press("CreditsButton");
    EXPECT_TRUE(game.WaitState(Credits, 1.0));
}

TEST_F(PadPlay, ScreensWithoutButtonsTakeAAsAClick) {
    Plug(0);
    // The splash: from the second logo on, as a click.
    game.Run(2.1);
    ASSERT_EQ(currentState, Splash);
    Tap(0, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(game.WaitState(MainMenu, 1.0));
    Settle();
    // The pad drives: the focus came along to the menu.
    EXPECT_EQ(Focused(), "PlayButton");
    // The credits: once the first page has turned, as a click.
    for (int i = 0; i < 2; ++i) Tap(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Focused(), "CreditsButton");
    Tap(0, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(game.WaitState(Credits, 1.0));
    Settle();
    game.Run(3.1);
    Tap(0, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(game.WaitState(MainMenu, 1.0));
}

TEST_F(PadPlay, APadPulledOutMidBattleLeavesItsPlayerToTheKeys) {
    Plug(0);
    Plug(1);
    ToBattle();
    Hold(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Hold(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    game.Step(1);
    ASSERT_TRUE(Inputs(0).turnLeft);
    ASSERT_TRUE(Inputs(1).turnRight);

    Unplug(0);  // held down as it goes
    game.Step(1);
    EXPECT_FALSE(PadPlaying(0));
    EXPECT_FALSE(Inputs(0).turnLeft);
    EXPECT_TRUE(Inputs(1).turnRight) << "player 2's pad kept its slot";
    game.Press(Head(0)->keyLeft);
    game.Step(1);
    EXPECT_TRUE(Inputs(0).turnLeft) << "the keyboard plays player 1";
    game.Release(Head(0)->keyLeft);
    game.Step(1);
    EXPECT_FALSE(Inputs(0).turnLeft);

    // Plugged in again, the pad is player 1's once more; the battle went on throughout.
    Plug(0);
    Hold(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    game.Step(1);
    EXPECT_TRUE(Inputs(0).turnRight);
    EXPECT_EQ(currentState, Battle);
    Rest(0);
    Rest(1);
}

TEST_F(PadPlay, ACutVormsPadRumblesShortlyALostLifeLonger) {
    Plug(0);
    Plug(1);
    ToBattle();
    constexpr std::uint16_t kCut = 32768, kLife = 65535;  // half and full strength
    vorms->CutSegments(*Head(0), 2);
    EXPECT_EQ(Rumbles(pads[0], kCut), 1);
    EXPECT_TRUE(pads[1].rumbles.empty());

    // Head-on with only player 1's tail left: player 1 loses a life,
    // player 2 is cut.
    vorms->CutSegments(*Head(0), 100);
    ASSERT_EQ(Head(0)->body.size(), 1u);
    pads[0].rumbles.clear();
    auto* first = Head(0)->owner->GetComponent<CollisionComponent>();
    auto* second = Head(1)->owner->GetComponent<CollisionComponent>();
    game.game->eventManager->Emit(Events::EV_PLAYER_COLLISION{first, second});
    EXPECT_EQ(Head(0)->lives, 2);
    EXPECT_EQ(Rumbles(pads[0], kLife), 1);
    EXPECT_EQ(Rumbles(pads[1], kCut), 1);

    // Nobody holds the pad of a side the computer drives, and a pad without
    // motors takes no rumble (and nothing breaks).
    pads[1].rumbles.clear();
    SetController(1, Controller::Computer);
    vorms->CutSegments(*Head(1), 1);
    EXPECT_TRUE(pads[1].rumbles.empty());
    Unplug(0);
    VirtualPad still(false);
    ASSERT_TRUE(still.Plug());
    Pump();
    game.Step(1);
    ASSERT_TRUE(PadPlaying(0));
    EXPECT_FALSE(RumbleCut(0));
    EXPECT_TRUE(still.rumbles.empty());
}

TEST_F(PadPlay, APlayerOnAPadIsPromptedWithThePadsButtons) {
    Plug(0);
    auto* graphics = System<GraphicsSystem>("Graphics");
    ToBattle();
    game.Run(5.1);
    ASSERT_TRUE(Shown("Tutorial UI"));
    auto picture = [&](const char* prompt) {
        return game.Component<DrawComponent>(EntityKind::CanvasBasicSprite, prompt)->texture;
    };
    EXPECT_EQ(picture("P1TurnTut"), graphics->GetTexture("P1TurnPadTut"));
    EXPECT_EQ(picture("P2TurnTut"), graphics->GetTexture("P2TurnTut"));
    Shot("pad_prompts");

    // Player 1 turns from the pad: the skill prompt shows the pad's buttons.
    Tap(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 3);
    EXPECT_EQ(game.Component<DrawComponent>(EntityKind::CanvasBasicSprite, "P1SpecialTut")->color.a, 1.0f);
    EXPECT_EQ(picture("P1SpecialTut"), graphics->GetTexture("P1SpecialPadTut"));
    // A pad for player 2, its pad's buttons; player 1's pulled out, the keys again.
    Plug(1);
    Unplug(0);
    game.Step(1);
    EXPECT_EQ(picture("P1SpecialTut"), graphics->GetTexture("P1SpecialTut"));
    EXPECT_EQ(picture("P2TurnTut"), graphics->GetTexture("P2TurnPadTut"));
}

}  // namespace
