// The screens that sit on the battle: the Vorm select arrows and
// Player/Computer toggles, the battle
// strip, and the win screen's pictures on the loser's and winner's sides.
// They read and change the two Vorms through the system named "Vorm".

#include <cstring>
#include <string>

#include "ecs/gamerules.h"
#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/gamestate.h"
#include "mkpng.h"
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
        // A full bar is half the window wide. The step itself may move the values a
        // little (skill timers climb, knocked-down buildings feed growth), so
        // the bars are compared with the heads as the step left them.
        const float full = GameRules::kWindowWidth / 2.0f;
        const auto ratio = [full](float part, float whole) { return part / whole * full; };
        EXPECT_NEAR(Width("RBar"), ratio(p1->growth, p1->growthThreshold), 0.01f);
        EXPECT_NEAR(Width("LBar"), ratio(p2->growth, p2->growthThreshold), 0.01f);
        EXPECT_NEAR(Width("sRBar"), ratio(p1->skillTimer, p1->skillCooldown), 0.01f);
        EXPECT_NEAR(Width("sLBar"), ratio(p2->skillTimer, p2->skillCooldown), 0.01f);
        EXPECT_NEAR(Width("RBar"), c.growth1 * full, 200.0f);
        EXPECT_NEAR(Width("sLBar"), c.charge2 * full, 8.0f);
    }
    Shot("battle_strip");
}

// Early in a battle the outer parts of the growth row show the empty track,
// dark over the light city floor.
TEST_F(BattleScreens, TheBarsRunInADarkTrack) {
    GoTo(Countdown);
    ASSERT_TRUE(game.WaitState(Battle, 4.0));
    const std::string path = "screenshots/battle_strip_early.png";
    ASSERT_TRUE(game.Screenshot(path));
    MKPngImage shot;
    ASSERT_TRUE(MKPngDecodeFile(path.c_str(), 4096, &shot));
    // The middle of the growth row, 960 wide about the window's centre; the
    // bars grow out from the centre.
    const int row = 90;
    for (int offset : {-460, -380, -300, 300, 380, 460}) {
        const int x = GameRules::kWindowWidth / 2 + offset;
        const unsigned char* pixel = &shot.pixels[(static_cast<std::size_t>(row) * shot.width + x) * 4];
        EXPECT_LT(pixel[0] + pixel[1] + pixel[2], 3 * 80) << "at x " << x;
    }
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
        // A quarter of the window in from the left or the right, half way up.
        const float left = GameRules::kWindowWidth / 4.0f, right = GameRules::kWindowWidth * 3.0f / 4.0f;
        EXPECT_FLOAT_EQ(winner->screenX, losing == 1 ? left : right);
        EXPECT_FLOAT_EQ(loser->screenX, losing == 1 ? right : left);
        EXPECT_FLOAT_EQ(winner->screenY, GameRules::kWindowHeight / 2.0f);
        EXPECT_FALSE(game.Find(EntityKind::VormHead, "Head")->active) << "no heads over the win screen";
        if (losing == 0) Shot("win_screen_player_1_lost");
    }
}

// When the strip sees a life go, the end-of-round screen names who won the
// round and who lost the life, and at the last life the win screen names the
// winner and the loser: each in their colour, a computer side with its level.
TEST_F(BattleScreens, TheEndScreensNameWhoWonAndWhoLost) {
    struct Side {
        Controller controller;
        ComputerLevel level;
    };
    const Side player{Controller::Player, ComputerLevel::Normal};
    struct Case {
        const char* what;
        Side sides[2];
        int livesBefore[2], livesAfter[2];
        const char* lines[2];  // winner's line, loser's line
        int colours[2];        // the player whose colour each line has (-1: white)
        int shows;             // the screen that follows
    };
    const Case cases[] = {
        {"player 2 loses a life",
         {player, player},
         {3, 3},
         {3, 2},
         {"Player 1 wins the round!", "Player 2 loses a life: 2 lives left"},
         {0, 1},
         EndRound},
        {"player 1 loses a life to the computer",
         {player, {Controller::Computer, ComputerLevel::Hard}},
         {2, 3},
         {1, 3},
         {"Computer (Hard) wins the round!", "Player 1 loses a life: 1 life left"},
         {1, 0},
         EndRound},
        {"both lose a life",
         {player, player},
         {3, 3},
         {2, 2},
         {"Nobody wins the round", "Both Vorms lose a life"},
         {-1, -1},
         EndRound},
        {"player 1 wins the match",
         {player, player},
         {3, 1},
         {3, 0},
         {"Player 1 wins the match!", "Player 2 has no lives left"},
         {0, 1},
         WinScreen},
        {"player 2 wins the match against the computer",
         {{Controller::Computer, ComputerLevel::Easy}, player},
         {1, 2},
         {0, 2},
         {"Player 2 wins the match!", "Computer (Easy) has no lives left"},
         {1, 0},
         WinScreen},
        {"the computer wins the match",
         {player, {Controller::Computer, ComputerLevel::Normal}},
         {1, 1},
         {0, 1},
         {"Computer (Normal) wins the match!", "Player 1 has no lives left"},
         {1, 0},
         WinScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int p = 0; p < 2; ++p) {
            SetController(p, c.sides[p].controller);
            SetComputerLevel(p, c.sides[p].level);
        }
        GoTo(MainMenu);  // a new match
        GoTo(Battle);
        for (const auto* lives : {c.livesBefore, c.livesAfter}) {
            Head(0)->lives = lives[0];
            Head(1)->lives = lives[1];
            if (c.shows == WinScreen) vorms->losingPlayer = lives[0] == 0 ? 0 : 1;
            game.Step(1);
        }
        const bool match = c.shows == WinScreen;
        const char* const names[2] = {match ? "MatchWinnerText" : "RoundWinnerText",
                                      match ? "MatchLoserText" : "RoundLoserText"};
        for (int line = 0; line < 2; ++line) {
            const auto* text = game.Component<TextRendererComponent>(EntityKind::CanvasTextLabel, names[line]);
            ASSERT_NE(text, nullptr) << names[line];
            EXPECT_STREQ(text->text, c.lines[line]);
            const Color4 colour = c.colours[line] < 0 ? Color4{1.0f, 1.0f, 1.0f, 1.0f} : SideColor(c.colours[line]);
            EXPECT_EQ(text->color.r, colour.r) << names[line];
            EXPECT_EQ(text->color.b, colour.b) << names[line];
        }
        GoTo(c.shows);
        EXPECT_TRUE(Shown(match ? "WinScreenEntity" : "EndRoundEntity"));
        if (c.sides[1].controller == Controller::Computer) Shot(match ? "win_screen_computer" : "end_round_computer");
    }
}

// Each side's plate names its Vorm type and skill, following every change.
TEST_F(BattleScreens, TheVormSelectScreenNamesEachSidesTypeAndSkill) {
    GoTo(VormSelect);
    const auto line = [this](const char* label) {
        return std::string(game.Component<TextRendererComponent>(EntityKind::CanvasTextLabel, label)->text);
    };
    struct Step {
        const char* arrow;  // pressed before looking (none at first)
        const char* p1;
        const char* p2;
    };
    const Step steps[] = {
        {nullptr, "Speed: a burst of speed", "Flip: swaps head and tail"},
        {"P1Up", "Shoot: fires a moon", "Flip: swaps head and tail"},
        {"P2Up", "Shoot: fires a moon", "Speed: a burst of speed"},
        {"P1Up", "Flip: swaps head and tail", "Speed: a burst of speed"},
        {"P2Down", "Flip: swaps head and tail", "Flip: swaps head and tail"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.arrow ? step.arrow : "at first");
        if (step.arrow) Press(step.arrow);
        game.Step(1);
        EXPECT_EQ(line("P1TypeText"), step.p1);
        EXPECT_EQ(line("P2TypeText"), step.p2);
    }
    EXPECT_EQ(game.Component<TextRendererComponent>(EntityKind::CanvasTextLabel, "P2TypeText")->color.r,
              SideColor(1).r);
    Shot("vorm_select_types");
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
    // A new label stays centred on its button: a longer one reaches further
    // left of the button's middle ("Player" on P1, "Computer: Easy" on P2).
    const auto startsLeftBy = [&](const char* button) {
        const auto* element = game.Component<CanvasElementComponent>(EntityKind::CanvasButton, button);
        const auto* label = game.Component<TextRendererComponent>(EntityKind::CanvasButton, button);
        return element->screenX - label->textPosition.x;
    };
    EXPECT_GT(startsLeftBy("P1Control"), 0.0f);
    EXPECT_GT(startsLeftBy("P2Control"), 1.8f * startsLeftBy("P1Control"));
    Shot("vorm_select_controllers");

    // A new Vorm type (both Vorms rebuilt) keeps the choice; so does a match.
    Press("P2Up");
    EXPECT_TRUE(IsComputer(1));
    FightThroughHelp();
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
