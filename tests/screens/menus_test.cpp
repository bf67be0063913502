// The menus between battles: the main menu's breathing camera, the options
// screen's way back, the help screen's first-visit delay and the pause menu.

#include <string>
#include <vector>

#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "ecs/trackedalloc.h"
#include "screenplay.h"
#include "systems/helpmenusystem.h"
#include "systems/mainmenusystem.h"
#include "systems/optionsmenusystem.h"

namespace {

// The swing is driven by hand here: SwingZoom is called once per row with a chosen zoom, velocity
// and dt, so no game has to be booted. The hold timer and the direction live in globals, so both
// are set before the first row.
TEST(MainMenuZoom, HoldsWhileMovingThenSwingsBetweenOneAndOneAndAHalf) {
    menuZoomTimer = 0.2f;
    menuZoomingIn = true;
    CameraComponent camera;
    struct Step {
        const char* what;
        float zoom, velocity, dt;
        float velocityAfter, timerAfter;
        bool zoomingInAfter;
    };
    // Rows depend on their order: zoom and velocity are set afresh for each, but the timer and
    // direction carry over from the row before. The timer goes 0.2, then 0.2 - 0.15 = 0.05, then
    // 0.05 - 0.1 = -0.05, and once below zero it is left alone while the push runs. In the last
    // row the outward push still applies before the turn: -0.2 - 0.05 * 0.1 = -0.205, then the
    // timer restarts at 1.5.
    const Step steps[] = {
        {"still moving: the hold waits", 1.0f, 0.1f, 0.1f, 0.1f, 0.2f, true},
        {"at rest: the hold runs down", 1.0f, 0.0f, 0.15f, 0.0f, 0.05f, true},
        {"the hold ends; nothing else this step", 1.0f, 0.0f, 0.1f, 0.0f, -0.05f, true},
        {"inward push, capped at 0.05", 1.0f, 0.04f, 0.5f, 0.05f, -0.05f, true},
        {"1.5 reached: hold, then outward", 1.5f, 0.05f, 0.1f, 0.05f, 1.5f, false},
        {"hold over", 1.5f, 0.0f, 1.6f, 0.0f, -0.1f, false},
        {"outward push, capped at -0.5", 1.4f, -0.49f, 1.0f, -0.5f, -0.1f, false},
        {"1.0 reached: hold, then inward", 1.0f, -0.2f, 0.1f, -0.205f, 1.5f, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        camera.zoom = step.zoom;
        camera.zoomVelocity = step.velocity;
        // Put back to a different value before each call, so the 0.99 expected below must have
        // been written by that very call, during holds too.
        camera.zoomDamping = 0.9f;
        MainMenuSystem::SwingZoom(camera, step.dt);
        EXPECT_NEAR(camera.zoomVelocity, step.velocityAfter, 1e-6f);
        EXPECT_NEAR(menuZoomTimer, step.timerAfter, 1e-6f);
        EXPECT_EQ(menuZoomingIn, step.zoomingInAfter);
        EXPECT_EQ(camera.zoomDamping, 0.99f);
    }
}

using MenuPlay = ScreenPlay;

// One Back button has two destinations, so the visit is made from both screens that open the
// options.
TEST_F(MenuPlay, OptionsGoBackToTheScreenThatOpenedThem) {
    auto* options = System<OptionsMenuSystem>("Options");
    ASSERT_NE(options, nullptr);
    struct Visit {
        int from;
        const char* opener;
    };
    const Visit visits[] = {{MainMenu, "OptionsButton"}, {Pause, "PauseOptionsButton"}};
    GoTo(MainMenu);
    Shot("main_menu");
    for (const Visit& visit : visits) {
        SCOPED_TRACE(GameStateName(visit.from));
        // The first visit is already on the main menu; the second starts there too, as the first
        // ended by going back, and has to move to Pause.
        if (currentState != visit.from) GoTo(visit.from);
        Press(visit.opener);
        ASSERT_TRUE(game.WaitState(Options, 1.0));
        Settle();
        EXPECT_TRUE(Shown("OptionsMenuEntity"));
        if (visit.from == Pause) Shot("options_from_pause");

        // The flag follows the requests: twice is back to full screen. The
        // plates beside the toggles say how each stands.
        const auto stateLine = [this](const char* label) {
            // Looks the label up again on each call and copies its text into a string, so the
            // comparisons are of characters, not of pointers.
            return std::string(game.Component<TextRendererComponent>(EntityKind::CanvasTextLabel, label)->text);
        };
        EXPECT_EQ(stateLine("FullscreenState"), "Full Screen: On");
        Press("FullscreenButton");
        EXPECT_FALSE(options->fullScreen);
        EXPECT_EQ(stateLine("FullscreenState"), "Full Screen: Off");
        Press("FullscreenButton");
        EXPECT_TRUE(options->fullScreen);
        EXPECT_EQ(stateLine("FullscreenState"), "Full Screen: On");
        // Off first, then on: like the two full screen presses, this leaves the setting as it was
        // found, which the second visit's first checks rely on for full screen.
        for (const char* sound : {"Sound: Off", "Sound: On"}) {
            Press("MuteButton");
            EXPECT_EQ(stateLine("SoundState"), sound);
        }

        // "QuitButton" is also the main menu's; the options' Back comes second.
        BaseEntity* back = game.Find(EntityKind::CanvasButton, "FullscreenButton");
        while (back && std::string(back->name) != "QuitButton") back = back->next;
        // Pressed by pointer, since a lookup by name would stop at the main menu's button.
        Press(back, "the options' QuitButton (Back)");
        ASSERT_TRUE(game.WaitState(visit.from, 1.0));
        EXPECT_FALSE(Shown("OptionsMenuEntity"));
        Settle();
    }
}

// The help screen takes a click of its own: never the release of the FIGHT
// click that opened it, and on the first visit none in its first half second.
TEST_F(MenuPlay, HelpTakesItsOwnClickAfterHalfASecondOnTheFirstVisit) {
    auto* help = System<HelpMenuSystem>("HelpMenu");
    ASSERT_NE(help, nullptr);
    GoTo(MainMenu);
    Press("PlayButton");
    ASSERT_TRUE(game.WaitState(VormSelect, 1.0));
    Settle();
    Shot("vorm_select");

    // First visit: the release of the Confirm click and a quick click are ignored.
    Press("Confirm");
    ASSERT_EQ(currentState, Help);
    EXPECT_TRUE(Shown("HelpMenuEntity"));
    EXPECT_EQ(help->returnState, Countdown);
    ClickMiddle();
    EXPECT_EQ(currentState, Help);
    EXPECT_EQ(requestedState, Help);
    Shot("help");
    game.Run(0.5);
    ClickMiddle();
    ASSERT_TRUE(game.WaitState(Countdown, 0.1));
    EXPECT_FALSE(Shown("HelpMenuEntity"));

    // Second visit: shown until a click of its own, at once.
    GoTo(VormSelect);
    Press("Confirm");
    game.Step(3);
    EXPECT_EQ(currentState, Help);
    EXPECT_TRUE(Shown("HelpMenuEntity"));
    game.Click(GameRules::kWindowWidth / 2, GameRules::kWindowHeight / 2, 1);
    EXPECT_TRUE(game.WaitState(Countdown, 0.1)) << GameStateName(currentState);
}

// Records what the pause menu tells the audio.
class PauseListener : public BaseSystem, public EventListener<Events::EV_PAUSED_GAME> {
public:
    void Initialize() override { eventManager->Subscribe<Events::EV_PAUSED_GAME>(this, this); }
    void OnEvent(const Events::EV_PAUSED_GAME& event) override { heard.push_back(event.paused); }
    std::vector<bool> heard;
};

TEST_F(MenuPlay, PauseResumesThroughTheCountdownWhenEscapeIsLetGo) {
    // Added before the first pause so that no event is missed. The test does not delete it, and
    // reads its record while the game is still up.
    auto* listener = TRACKED_NEW(PauseListener);
    game.game->systemManager->AddSystem(listener);
    GoTo(Countdown);
    ASSERT_TRUE(game.WaitState(Battle, 4.0));
    game.Run(0.3);

    game.Press(PLAT_VK_ESCAPE);
    game.Step(2);
    game.Release(PLAT_VK_ESCAPE);
    ASSERT_TRUE(game.WaitState(Pause, 0.1));
    game.Step(2);
    EXPECT_EQ(currentState, Pause) << "the release that paused does not resume";
    EXPECT_TRUE(Shown("PauseMenuEntity"));
    Shot("pause");

    // Options and back: the audio hears the pause end and start again.
    Press("PauseOptionsButton");
    ASSERT_TRUE(game.WaitState(Options, 0.1));
    Settle();
    // Asks for the state directly instead of pressing Back; the path through the button has its
    // own test.
    requestedState = Pause;
    ASSERT_TRUE(game.WaitState(Pause, 0.1));

    // Escape held keeps the pause; letting go resumes after the countdown.
    game.Press(PLAT_VK_ESCAPE);
    game.Step(5);
    EXPECT_EQ(currentState, Pause);
    game.Release(PLAT_VK_ESCAPE);
    game.Step(2);
    EXPECT_EQ(currentState, Countdown);
    EXPECT_EQ(timeScale, 1.0f);
    const double resumed = game.Time();
    ASSERT_TRUE(game.WaitState(Battle, 4.0));
    // The clock starts once Countdown has been seen, up to two frames after the release, so the
    // 3.5 seconds are allowed three frames of slack, 0.05 s.
    EXPECT_NEAR(game.Time() - resumed, 3.5, 3.0 / 60.0);

    // In order: paused by Escape, ended by opening the options, paused again on return, ended by
    // the resume.
    EXPECT_EQ(listener->heard, (std::vector<bool>{true, false, true, false}));
}

TEST_F(MenuPlay, PauseContinueAlsoGoesThroughTheCountdown) {
    GoTo(Countdown);
    ASSERT_TRUE(game.WaitState(Battle, 4.0));
    game.Tap(PLAT_VK_ESCAPE);
    ASSERT_TRUE(game.WaitState(Pause, 0.1));
    Press("PauseContinueButton");
    ASSERT_TRUE(game.WaitState(Countdown, 0.1));
    EXPECT_FALSE(Shown("PauseMenuEntity"));
}

TEST_F(MenuPlay, EndOfRoundLeadsToTheNextRoundOrBackToTheVormChoice) {
    struct Choice {
        const char* button;
        int leadsTo;
    };
    const Choice choices[] = {{"EndNextButton", Countdown}, {"EndSelectButton", VormSelect}};
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.button);
        // Each choice gets a battle of its own, as the one before has already left the
        // end-of-round screen.
        GoTo(Countdown);
        ASSERT_TRUE(game.WaitState(Battle, 4.0));
        GoTo(EndRound);
        EXPECT_TRUE(Shown("EndRoundEntity"));
        // Game time stands still on this screen, yet its buttons must still work; leaving by
        // either one has to set the scale back to 1, or what follows would stay frozen.
        EXPECT_EQ(timeScale, 0.0f);
        if (choice.leadsTo == Countdown) Shot("end_round");
        Press(choice.button);
        ASSERT_TRUE(game.WaitState(choice.leadsTo, 0.1));
        EXPECT_FALSE(Shown("EndRoundEntity"));
        EXPECT_EQ(timeScale, 1.0f);
        if (choice.leadsTo == Countdown) Shot("countdown_next_round");
    }
}

}  // namespace
