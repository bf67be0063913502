// The screens around the game itself: the splash logos and their skipping,
// the credits pages and their clicks, and the confirmation dialog's answers.

#include "ecs/gamestate.h"
#include "mk.h"
#include "screenplay.h"
#include "systems/confirmationscreensystem.h"
#include "systems/creditsscreensystem.h"
#include "systems/graphicssystem.h"
#include "systems/splashscreensystem.h"

namespace {

using SplashScreen = ScreenPlay;

// Runs frames until the splash asks for the main menu; returns the game time
// it did, or a negative value when it did not within `limit` seconds.
double RunUntilMenuRequested(Scenario& game, double limit) {
    while (game.Time() < limit) {
        game.Step(1);
        if (requestedState == MainMenu) return game.Time();
    }
    return -1.0;
}

TEST_F(SplashScreen, ShowsThreeLogosForTwoSecondsEachThenLeavesForGood) {
    auto* splash = System<SplashScreenSystem>("SplashScreen");
    ASSERT_NE(splash, nullptr);
    auto* graphics = System<GraphicsSystem>("Graphics");
    EXPECT_TRUE(Shown("SplashScreenGUI"));
    const Color4 black = game.Component<DrawComponent>(EntityKind::CanvasBasicSprite, "SplashScreenBackground")->color;
    EXPECT_EQ(black.r + black.g + black.b, 0.0f);
    EXPECT_EQ(black.a, 1.0f);

    auto* logo = game.Component<DrawComponent>(EntityKind::CanvasBasicSprite, "SplashScreen");
    Shot("splash_studio");
    struct Logo {
        double at;
        int step;
        const char* picture;
    };
    const Logo logos[] = {
        {1.95, 0, "HalvardLogo"}, {2.05, 1, "TeamLogo"}, {3.95, 1, "TeamLogo"}, {4.05, 2, "FMODLogoSplash"}};
    for (const Logo& expected : logos) {
        game.Run(expected.at - game.Time());
        SCOPED_TRACE(expected.at);
        if (expected.at > 2.0 && expected.at < 2.1) Shot("splash_team");
        EXPECT_EQ(splash->splashStep, expected.step);
        EXPECT_EQ(logo->texture, graphics->GetTexture(expected.picture));
        EXPECT_EQ(requestedState, Splash);
    }
    // The team logo is shown at its own picture's size, not the first logo's.
    const MKGfxTexture* team = graphics->GetTexture("FMODLogoSplash");
    EXPECT_FLOAT_EQ(logo->transform->scale.x * logo->meshScale.x, static_cast<float>(team->width));

    Shot("splash_sound_library");
    const double asked = RunUntilMenuRequested(game, 6.5);
    // Each logo ends on the first frame past its two seconds, so the menu
    // comes a few frames after six seconds.
    EXPECT_NEAR(asked, 6.0, 4.0 / 60.0);

    // Left for good: the system is removed and its canvas destroyed.
    ASSERT_TRUE(game.WaitState(MainMenu, 1.0));
    game.Step(1);
    EXPECT_EQ(game.game->systemManager->GetSystem("SplashScreen"), nullptr);
    EXPECT_EQ(game.Find(EntityKind::Canvas, "SplashScreenGUI"), nullptr);
    EXPECT_EQ(game.Find(EntityKind::CanvasBasicSprite, "SplashScreen"), nullptr);
}

TEST_F(SplashScreen, SkipsToTheMenuOnlyOnceTheSecondLogoIsUp) {
    struct Skip {
        const char* how;
        int key;  // held from half a second in; 0: a click then and another at 2.5 s
    };
    const Skip skips[] = {{"click", 0}, {"Space held", PLAT_VK_SPACE}, {"Escape held", PLAT_VK_ESCAPE}};
    for (const Skip& skip : skips) {
        SCOPED_TRACE(skip.how);
        if (game.Time() > 0.1) {
            TearDown();
            SetUp();
        }
        game.Run(0.5);
        if (skip.key)
            game.Press(skip.key);
        else
            ClickMiddle();
        game.Run(1.4);
        EXPECT_EQ(requestedState, Splash) << "the first logo cannot be skipped";
        if (!skip.key) {
            game.Run(0.6);
            ClickMiddle();
        }
        const double asked = RunUntilMenuRequested(game, 3.9);
        ASSERT_GT(asked, 0.0) << "no skip during the second logo";
        if (skip.key) {
            EXPECT_NEAR(asked, 2.0, 3.0 / 60.0) << "skips as soon as the second logo is up";
            game.Release(skip.key);
        }
    }
}

using CreditsScreen = ScreenPlay;

const char* NameShown(Scenario& game) {
    return game.Component<TextRendererComponent>(EntityKind::CanvasTextLabel, "NameTextLabelEntity")->text;
}

TEST_F(CreditsScreen, IgnoreClicksUntilTheFirstPageTurnAndResumeWhereLeft) {
    auto* credits = System<CreditsScreenSystem>("CreditsScreen");
    ASSERT_NE(credits, nullptr);
    GoTo(MainMenu);
    Press("CreditsButton");
    ASSERT_TRUE(game.WaitState(Credits, 1.0));
    Settle();
    EXPECT_TRUE(Shown("CreditsMenuEntity"));
    EXPECT_EQ(credits->returnState, MainMenu);
    EXPECT_STREQ(NameShown(game), CreditsScreenSystem::kPages[0].name);

    ClickMiddle();
    game.Step(2);
    EXPECT_EQ(requestedState, Credits) << "a click before the first page turn is ignored";

    // Five turns, three seconds apart: page 5 keeps page 4's studio picture.
    while (credits->creditsPage < 5) game.Step(1);
    EXPECT_STREQ(NameShown(game), CreditsScreenSystem::kPages[5].name);
    const auto* portrait = game.Component<DrawComponent>(EntityKind::CanvasBasicSprite, "CreditPortrait");
    EXPECT_EQ(portrait->texture, System<GraphicsSystem>("Graphics")->GetTexture("HalvardSquareLogo"));
    Shot("credits_page_5");

    ClickMiddle();
    ASSERT_TRUE(game.WaitState(MainMenu, 1.0));
    EXPECT_FALSE(Shown("CreditsMenuEntity"));
    Settle();

    // Back again: still page 5, and again deaf until its next turn.
    Press("CreditsButton");
    ASSERT_TRUE(game.WaitState(Credits, 1.0));
    Settle();
    EXPECT_EQ(credits->creditsPage, 5);
    EXPECT_STREQ(NameShown(game), CreditsScreenSystem::kPages[5].name);
    ClickMiddle();
    game.Step(2);
    EXPECT_EQ(currentState, Credits);
    EXPECT_EQ(requestedState, Credits);
}

using ConfirmationDialog = ScreenPlay;

TEST_F(ConfirmationDialog, YesAndNoLeadOnFromWhereTheDialogWasOpened) {
    struct Answer {
        int from;
        const char* opener;
        const char* button;
        int leadsTo;  // Quit: the game ends
    };
    // Yes from the main menu ends the game, so it comes last.
    const Answer answers[] = {
        {MainMenu, "QuitButton", "NoButton", MainMenu},
        {Pause, "PauseReturnToMainButton", "NoButton", Pause},
        {Pause, "PauseReturnToMainButton", "YesButton", MainMenu},
        {MainMenu, "QuitButton", "YesButton", Quit},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(std::string(answer.opener) + " then " + answer.button);
        if (currentState != MainMenu) GoTo(MainMenu);
        if (answer.from != MainMenu) GoTo(answer.from);
        Press(answer.opener);
        ASSERT_TRUE(game.WaitState(Confirmation, 1.0));
        Settle();
        EXPECT_TRUE(Shown("ConfirmationScreen"));
        EXPECT_EQ(confirmationOrigin, answer.from);
        if (answer.from == Pause) Shot("confirmation_from_pause");
        Press(answer.button);
        if (answer.leadsTo == Quit) {
            game.Step(2);
            EXPECT_FALSE(game.Running()) << "Yes from the main menu ends the frame loop";
            EXPECT_EQ(currentState, Quit);
            continue;
        }
        ASSERT_TRUE(game.WaitState(answer.leadsTo, 1.0));
        Settle();
        EXPECT_FALSE(Shown("ConfirmationScreen"));
        EXPECT_TRUE(game.Running());
    }
}

}  // namespace
