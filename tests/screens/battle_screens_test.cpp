// The screens that sit on the battle: the Vorm select arrows and
// Player/Computer toggles, the battle
// strip, and the win screen's pictures on the loser's and winner's sides.
// They read and change the two Vorms through the system named "Vorm".

#include <cstring>
#include <string>

#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/gamestate.h"
#include "screenplay.h"
#include "systems/vormsystem.h"
#include "systems/winscreensystem.h"

namespace {

class BattleScreens : public ScreenPlay {
protected:
    void SetUp() override {
        ScreenPlay::SetUp();
        ResetControls();
        vorms = System<VormSystem>("Vorm");
        ASSERT_NE(vorms, nullptr) << "start-up registers no Vorm system";
    }
    // The live head of `player` (heads of rebuilt Vorms wait inactive for
    // the deletion pass).
    VormHeadComponent* Head(int player) const {
        for (auto* head = game.game->entityManager->componentManager->Head<VormHeadComponent>(); head;
             head = static_cast<VormHeadComponent*>(head->next))
            if (head->player == player && head->owner->active) return head;
        return nullptr;
    }
    float Alpha(const char* sprite) const {
        return game.Component<DrawComponent>(EntityKind::CanvasBasicSprite, sprite)->color.a;
    }
    void TearDown() override {
        ResetControls();
        ScreenPlay::TearDown();
    }
    const char* Label(const char* button) const {
        return game.Component<TextRendererComponent>(EntityKind::CanvasButton, button)->text;
    }
    float Width(const char* sprite) const {
        return game.Component<TransformComponent>(EntityKind::CanvasBasicSprite, sprite)->scale.x;
    }

    VormSystem* vorms = nullptr;
};

TEST_F(BattleScreens, ArrowsCycleOnePlayersTypeOnly) {
    GoTo(MainMenu);
    Press("PlayButton");
    ASSERT_TRUE(game.WaitState(VormSelect, 1.0));
    Settle();
    ASSERT_EQ(Head(0)->vormType, 0);  // Speed
    ASSERT_EQ(Head(1)->vormType, 2);  // Flip
    struct Arrow {
        const char* button;
        int p1, p2;  // types after the press: 0 Speed, 1 Shoot, 2 Flip
    };
    const Arrow arrows[] = {
        {"P1Up", 1, 2},   {"P1Up", 2, 2}, {"P1Up", 0, 2},  // three presses: back to the start
        {"P1Down", 2, 2},                                  // Speed back to Flip
        {"P2Down", 2, 1}, {"P2Up", 2, 2},
    };
    for (const Arrow& arrow : arrows) {
        SCOPED_TRACE(arrow.button);
        Press(arrow.button);  // held three frames: one change
        ASSERT_NE(Head(0), nullptr);
        ASSERT_NE(Head(1), nullptr);
        EXPECT_EQ(Head(0)->vormType, arrow.p1);
        EXPECT_EQ(Head(1)->vormType, arrow.p2);
    }
    Shot("vorm_select_vorms");
}

TEST_F(BattleScreens, TheStripShowsLivesLeftAndBarsByGrowthAndSkillCharge) {
    GoTo(Countdown);
    ASSERT_TRUE(game.WaitState(Battle, 4.0));
    EXPECT_TRUE(Shown("Heads Up Display"));
    struct Case {
        int lives1, lives2;
        float growth1, charge2;  // fractions of full
    };
    const Case cases[] = {{3, 2, 0.0f, 1.0f}, {2, 1, 0.5f, 0.5f}, {1, 0, 0.75f, 0.25f}, {0, 3, 0.25f, 0.0f}};
    const char* const p1Icons[] = {"RL1", "RL2", "RL3"};
    const char* const p2Icons[] = {"LL1", "LL2", "LL3"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lives " << c.lives1 << " and " << c.lives2);
        VormHeadComponent* p1 = Head(0);
        VormHeadComponent* p2 = Head(1);
        ASSERT_TRUE(p1 && p2);
        p1->lives = c.lives1;
        p2->lives = c.lives2;
        p1->growth = c.growth1 * p1->growthThreshold;
        p2->growth = 0.0f;
        p2->skillTimer = c.charge2 * p2->skillCooldown;
        game.Step(1);
        // Icons go from the first towards the third: n lives show the last n.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Alpha(p1Icons[i]), i >= 3 - c.lives1 ? 1.0f : 0.0f) << p1Icons[i];
            EXPECT_EQ(Alpha(p2Icons[i]), i >= 3 - c.lives2 ? 1.0f : 0.0f) << p2Icons[i];
        }
        // A full bar is 960 wide. The step itself may move the values a
        // little (skill timers climb, knocked-down buildings feed growth), so
        // the bars are compared with the heads as the step left them.
        const auto ratio = [](float part, float whole) { return part / whole * 960.0f; };
        EXPECT_NEAR(Width("RBar"), ratio(p1->growth, p1->growthThreshold), 0.01f);
        EXPECT_NEAR(Width("LBar"), ratio(p2->growth, p2->growthThreshold), 0.01f);
        EXPECT_NEAR(Width("sRBar"), ratio(p1->skillTimer, p1->skillCooldown), 0.01f);
        EXPECT_NEAR(Width("sLBar"), ratio(p2->skillTimer, p2->skillCooldown), 0.01f);
        EXPECT_NEAR(Width("RBar"), c.growth1 * 960.0f, 200.0f);
        EXPECT_NEAR(Width("sLBar"), c.charge2 * 960.0f, 8.0f);
    }
    Shot("battle_strip");
}

TEST_F(BattleScreens, WinnerAndLoserPicturesStandOnTheirPlayersSides) {
    auto* win = System<WinScreenSystem>("WinScreen");
    ASSERT_NE(win, nullptr);
    const auto* winner = game.Component<CanvasElementComponent>(EntityKind::CanvasBasicSprite, "WinScreen");
    const auto* loser = game.Component<CanvasElementComponent>(EntityKind::CanvasBasicSprite, "LoseScreen");
    // Matches in a row; the loser's picture stands on the loser's side.
    const int losers[] = {1, 0, 0, 1};
    for (int losing : losers) {
        SCOPED_TRACE(losing);
        GoTo(MainMenu);
        vorms->losingPlayer = losing;
        GoTo(WinScreen);
        EXPECT_TRUE(Shown("WinScreenEntity"));
        EXPECT_EQ(win->shownLosingPlayer, losing);
        EXPECT_FLOAT_EQ(winner->screenX, losing == 1 ? 480.0f : 1440.0f);
        EXPECT_FLOAT_EQ(loser->screenX, losing == 1 ? 1440.0f : 480.0f);
        EXPECT_FLOAT_EQ(winner->screenY, 540.0f);
        EXPECT_FALSE(game.Find(EntityKind::VormHead, "Head")->active) << "no heads over the win screen";
        if (losing == 0) Shot("win_screen_player_1_lost");
    }
}

TEST_F(BattleScreens, KeyPromptsFloatOnTheHeadsAfterFiveSecondsUntilUsed) {
    GoTo(Countdown);
    ASSERT_TRUE(game.WaitState(Battle, 4.0));
    game.Run(4.9);
    EXPECT_FALSE(Shown("Tutorial UI"));
    game.Run(0.2);
    ASSERT_TRUE(Shown("Tutorial UI"));
    // Forward is sent every step, so the accelerate prompts never show.
    EXPECT_EQ(Alpha("P1AccelTut"), 0.0f);
    EXPECT_EQ(Alpha("P1TurnTut"), 1.0f);
    EXPECT_EQ(Alpha("P2TurnTut"), 1.0f);
    EXPECT_EQ(Alpha("P1SpecialTut"), 0.0f);
    const MKVec2 head = Head(0)->owner->GetComponent<TransformComponent>()->position;
    const MKVec2 prompt = game.Component<TransformComponent>(EntityKind::CanvasBasicSprite, "P1TurnTut")->position;
    EXPECT_FLOAT_EQ(prompt.x, head.x);
    EXPECT_FLOAT_EQ(prompt.y, head.y);
    Shot("tutorial_prompts");

    // Player 1 turns: the skill prompt takes over; player 2's stays.
    game.Tap(Head(0)->keyLeft, 3);
    EXPECT_EQ(Alpha("P1TurnTut"), 0.0f);
    EXPECT_EQ(Alpha("P1SpecialTut"), 1.0f);
    EXPECT_EQ(Alpha("P2TurnTut"), 1.0f);

    // A pause starts the five seconds again.
    game.Tap(PLAT_VK_ESCAPE);
    ASSERT_TRUE(game.WaitState(Pause, 0.1));
    EXPECT_FALSE(Shown("Tutorial UI"));
    requestedState = Battle;
    game.Run(1.0);
    EXPECT_FALSE(Shown("Tutorial UI"));
}

TEST_F(BattleScreens, TogglesChooseWhoDrivesEachSideForTheRun) {
    GoTo(MainMenu);
    Press("PlayButton");
    ASSERT_TRUE(game.WaitState(VormSelect, 1.0));
    Settle();
    EXPECT_STREQ(Label("P1Control"), "Player");
    EXPECT_STREQ(Label("P2Control"), "Player");

    // Each press moves a side on: Player, the computer at Easy, Normal and
    // Hard, then Player again; the other side stays as it is.
    struct Toggle {
        const char* button;
        const char* label1;
        const char* label2;  // after the press
    };
    const Toggle toggles[] = {
        {"P2Control", "Player", "Computer: Easy"},
        {"P2Control", "Player", "Computer: Normal"},
        {"P1Control", "Computer: Easy", "Computer: Normal"},  // a demonstration match
        {"P2Control", "Computer: Easy", "Computer: Hard"},
        {"P2Control", "Computer: Easy", "Player"},
        {"P1Control", "Computer: Normal", "Player"},
        {"P1Control", "Computer: Hard", "Player"},
        {"P1Control", "Player", "Player"},
        {"P2Control", "Player", "Computer: Easy"},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(std::string(t.button) + " -> " + t.label1 + " / " + t.label2);
        Press(t.button);  // held three frames: one change
        EXPECT_STREQ(Label("P1Control"), t.label1);
        EXPECT_STREQ(Label("P2Control"), t.label2);
        // What the label says is what plays the side.
        for (int p = 0; p < 2; ++p) {
            const std::string label = p == 0 ? t.label1 : t.label2;
            EXPECT_EQ(IsComputer(p), label != "Player");
            if (IsComputer(p)) {
                EXPECT_EQ(label, std::string("Computer: ") + ComputerLevelName(GetComputerLevel(p)));
            }
        }
    }
    // The new label is centred on its button as the canvas centres texts.
    const auto* element = game.Component<CanvasElementComponent>(EntityKind::CanvasButton, "P2Control");
    const auto* label = game.Component<TextRendererComponent>(EntityKind::CanvasButton, "P2Control");
    EXPECT_STREQ(element->text, "Computer: Easy");
    EXPECT_FLOAT_EQ(label->textPosition.x, element->screenX - 15 * 7.5f);
    Shot("vorm_select_controllers");

    // A new Vorm type (both Vorms rebuilt) keeps the choice; so does a match.
    Press("P2Up");
    EXPECT_TRUE(IsComputer(1));
    Press("Confirm");
    ASSERT_TRUE(game.WaitState(Help, 1.0));
    Settle();
    game.Run(0.6);
    game.Click(960, 540);
    ASSERT_TRUE(game.WaitState(Battle, 5.0));
    EXPECT_TRUE(IsComputer(1));
    EXPECT_FALSE(IsComputer(0));
}

TEST_F(BattleScreens, NoKeyPromptsOnAComputerHead) {
    GoTo(Countdown);
    ASSERT_TRUE(game.WaitState(Battle, 4.0));
    game.Run(5.1);
    ASSERT_TRUE(Shown("Tutorial UI"));
    EXPECT_EQ(Alpha("P1TurnTut"), 1.0f);
    EXPECT_EQ(Alpha("P2TurnTut"), 1.0f);

    // Player 2 handed to the computer, its Vorm held still so its hints stay
    // as they are: its prompt goes, player 1's stays.
    SetController(1, Controller::Computer);
    vorms->active = false;
    game.Step(1);
    EXPECT_TRUE(Head(1)->turnHint);
    EXPECT_EQ(Alpha("P2TurnTut"), 0.0f);
    EXPECT_EQ(Alpha("P2SpecialTut"), 0.0f);
    EXPECT_EQ(Alpha("P1TurnTut"), 1.0f);
}

}  // namespace
