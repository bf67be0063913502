// Clicks as players make them: one click acts once, on the screen it lands
// on, even straight after a screen change without the wipe or when pressed
// and let go within one frame; a press held across a change does not act on
// the new screen; and the buttons no other test presses.

#include <SDL.h>

#include <memory>

#include "ecs/componentmanager.h"
#include "ecs/gamestate.h"
#include "screenplay.h"
#include "systems/audiosystem.h"
#include "systems/vormsystem.h"
#include "testwindow.h"
#include "mk.h"

namespace {

class Clicks : public ScreenPlay {
protected:
    // Window pixel of the centre of the canvas button `name` (the first of
    // that name, or the one after `after` when given).
    void Centre(const char* name, int* x, int* y, const char* after = nullptr) {
        BaseEntity* button = game.Find(EntityKind::CanvasButton, after ? after : name);
        while (after && button && std::string(button->name) != name) button = button->next;
        ASSERT_NE(button, nullptr) << name;
        const auto* element = button->GetComponent<CanvasElementComponent>();
        *x = static_cast<int>(element->screenX);
        *y = static_cast<int>(element->screenY);
    }
    // Moves there and clicks at once: no resting on the button first.
    void ClickNow(const char* name, const char* after = nullptr) {
        int x = 0, y = 0;
        Centre(name, &x, &y, after);
        game.Click(x, y);
    }
};

TEST_F(Clicks, TheFirstClickActsOnAScreenOpenedWithoutTheWipe) {
    GoTo(Pause);
    struct Step {
        const char* button;
        const char* after;  // the button of that name that comes after this one
        int state;
    };
    const Step steps[] = {
        {"PauseOptionsButton", nullptr, Options},
        {"QuitButton", "FullscreenButton", Pause},  // the options' Back
        {"PauseReturnToMainButton", nullptr, Confirmation},
        {"NoButton", nullptr, Pause},
        {"PauseReturnToMainButton", nullptr, Confirmation},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        ClickNow(step.button, step.after);
        game.Step(2);
        EXPECT_EQ(currentState, step.state) << GameStateName(currentState);
    }
}

// Clicks through the window's own event queue, made as synthetic input
// (xdotool, remote desktops, touchpad taps) makes them: the pointer moved,
// the button pressed and let go, all taken from the queue in one pump.
class QueuedClicks : public Clicks {
protected:
    void SetUp() override {
        Clicks::SetUp();
        PlatUseScriptedInput(false);
        onlyPushed = std::make_unique<OnlyPushedInput>();
    }
    void TearDown() override {
        onlyPushed.reset();
        Clicks::TearDown();
    }
    std::unique_ptr<OnlyPushedInput> onlyPushed;
    static void Push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(PushTestInput(&e), 1) << SDL_GetError();
    }
    // The pointer moves there and clicks before the game sees any of it.
    void ClickAt(int x, int y) {
        Push(SDL_MOUSEMOTION, x, y);
        Push(SDL_MOUSEBUTTONDOWN, x, y);
        Push(SDL_MOUSEBUTTONUP, x, y);
    }
    void ClickOn(const char* name, const char* after = nullptr) {
        int x = 0, y = 0;
        Centre(name, &x, &y, after);
        ClickAt(x, y);
    }
};

// The mouse collider rests where the pointer was; each click lands
// elsewhere, the first one on each screen included.
TEST_F(QueuedClicks, AClickActsWhereThePointerIsOnEveryScreen) {
    GoTo(MainMenu);
    int x = 0, y = 0;
    Centre("OptionsButton", &x, &y);
    Push(SDL_MOUSEMOTION, x, y);
    game.Step(3);
    struct Step {
        const char* button;
        const char* after;  // the button of that name that comes after this one
        int state;          // the state it leads to
    };
    const Step steps[] = {
        {"QuitButton", nullptr, Confirmation},  // not Options, under the resting collider
        {"NoButton", nullptr, MainMenu},        // the first click after the wipe
        {"PauseOptionsButton", nullptr, Options},
        {"QuitButton", "FullscreenButton", Pause},  // the options' Back
        {"PauseReturnToMainButton", nullptr, Confirmation},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        if (step.state == Options) GoTo(Pause);
        ClickOn(step.button, step.after);
        EXPECT_TRUE(game.WaitState(step.state, 1.0)) << GameStateName(currentState);
        Settle();
    }
}

// A press and its release taken in one pump are one click: the button acts
// once, and a screen that waits for a click anywhere takes it.
TEST_F(QueuedClicks, APressAndReleaseInOnePumpAreOneClick) {
    auto* audio = System<AudioSystem>("Audio");
    ASSERT_NE(audio, nullptr);
    GoTo(Options);
    for (bool muted : {true, false}) {
        ClickOn("MuteButton");
        game.Step(6);
        EXPECT_EQ(audio->muted, muted);
    }
    GoTo(VormSelect);
    GoTo(Help);
    game.Run(0.6);  // the first visit's delay
    ClickAt(GameRules::kWindowWidth / 2, GameRules::kWindowHeight / 2);
    EXPECT_TRUE(game.WaitState(Countdown, 0.2)) << GameStateName(currentState);
}

// While a wipe runs the menus' mouse is off: the screen coming up under the
// pointer's old place shows no hover there and takes no press there.
TEST_F(Clicks, NothingActsWhereThePointerWasBeforeAWipe) {
    int playX = 0, playY = 0, quitX = 0, quitY = 0;
    Centre("PlayButton", &playX, &playY);
    Centre("QuitButton", &quitX, &quitY);
    game.MoveMouse(playX, playY);  // rests on Play's place during the splash
    game.Step(2);
    requestedState = MainMenu;
    ASSERT_TRUE(game.WaitState(MainMenu, 1.0));
    ASSERT_TRUE(game.game->gameStateManager->wipingOut);
    game.Step(1);
    const auto* play = game.Component<CollisionComponent>(EntityKind::CanvasButton, "PlayButton");
    const auto* playLook = game.Component<DrawComponent>(EntityKind::CanvasButton, "PlayButton");
    const auto* playElement = game.Component<CanvasElementComponent>(EntityKind::CanvasButton, "PlayButton");
    EXPECT_FALSE(play->hovered);
    EXPECT_EQ(playLook->texture, playElement->idleTexture);
    game.MoveMouse(quitX, quitY);
    game.Press(PLAT_VK_LBUTTON);
    game.Step(2);
    game.Release(PLAT_VK_LBUTTON);
    Settle();
    game.Step(2);
    EXPECT_EQ(currentState, MainMenu) << GameStateName(currentState);
    EXPECT_EQ(requestedState, MainMenu) << GameStateName(requestedState);
}

TEST_F(Clicks, APressLetGoWithinOneFrameStillClicks) {
    GoTo(MainMenu);
    int x = 0, y = 0;
    Centre("PlayButton", &x, &y);
    game.MoveMouse(x, y);
    game.Step(2);
    game.Press(PLAT_VK_LBUTTON);
    game.Release(PLAT_VK_LBUTTON);
    EXPECT_TRUE(game.WaitState(VormSelect, 2.0)) << GameStateName(currentState);
}

// Options' Back lies over the pause menu's Restart: the press that goes back
// must not also restart the match when it is held on.
TEST_F(Clicks, APressHeldAcrossAChangeDoesNotActOnTheNewScreen) {
    GoTo(Pause);
    Press("PauseOptionsButton");
    ASSERT_TRUE(game.WaitState(Options, 1.0));
    int x = 0, y = 0;
    Centre("QuitButton", &x, &y, "FullscreenButton");
    game.MoveMouse(x, y);
    game.Step(2);
    game.Press(PLAT_VK_LBUTTON);
    game.Step(3);
    EXPECT_EQ(currentState, Pause);
    for (int frame = 0; frame < 60; ++frame) {
        game.Step(1);
        EXPECT_EQ(currentState, Pause);
        EXPECT_EQ(requestedState, Pause);
        EXPECT_FALSE(game.game->gameStateManager->wipingIn);
    }
    game.Release(PLAT_VK_LBUTTON);
    game.Step(30);
    EXPECT_EQ(currentState, Pause);
}

TEST_F(Clicks, RestartFromThePauseMenuAndTheWinScreenStartsANewMatch) {
    auto* vorms = System<VormSystem>("Vorm");
    ASSERT_NE(vorms, nullptr);
    const struct {
        int from;
        const char* button;
    } cases[] = {{Pause, "PauseRestartButton"}, {WinScreen, "RestartButton"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        GoTo(Battle);
        for (auto* head = game.game->entityManager->componentManager->Head<VormHeadComponent>(); head;
             head = static_cast<VormHeadComponent*>(head->next))
            head->lives = 1;
        GoTo(c.from);
        Press(c.button);
        ASSERT_TRUE(game.WaitState(Countdown, 2.0)) << GameStateName(currentState);
        EXPECT_EQ(vorms->GetLives(0), 3);
        EXPECT_EQ(vorms->GetLives(1), 3);
    }
}

TEST_F(Clicks, MuteTogglesTheSound) {
    auto* audio = System<AudioSystem>("Audio");
    ASSERT_NE(audio, nullptr);
    GoTo(MainMenu);
    Press("OptionsButton");
    ASSERT_TRUE(game.WaitState(Options, 1.0));
    Settle();
    for (bool muted : {true, false}) {
        Press("MuteButton");
        EXPECT_EQ(audio->muted, muted);
    }
}

// A window made smaller from outside (restored, or tiled by a window
// manager) shows the whole picture scaled down, and a click lands on the
// button it is seen on: Return To Main Menu, not the Restart that the same
// window pixel held at full size.
TEST_F(Clicks, AResizedWindowIsClickedWhereItIsSeen) {
    GoTo(Pause);
    SDL_Window* window = static_cast<SDL_Window*>(MKSysGetWindowHandle());
    SDL_SetWindowSize(window, 1440, 810);
    float sx = 0, sy = 0;
    for (int i = 0; i < 100 && sx != 0.75f; ++i) {
        game.Step(1);
        MKSysGetScreenScale(&sx, &sy);
    }
    ASSERT_EQ(sx, 0.75f);
    int x = 0, y = 0;
    Centre("PauseReturnToMainButton", &x, &y);
    game.Click(x * 3 / 4, y * 3 / 4);
    game.Step(2);
    EXPECT_EQ(currentState, Confirmation) << GameStateName(currentState);
    SDL_SetWindowSize(window, GameRules::kWindowWidth, GameRules::kWindowHeight);
    for (int i = 0; i < 100 && sx != 1.0f; ++i) {
        game.Step(1);
        MKSysGetScreenScale(&sx, &sy);
    }
}

}  // namespace
