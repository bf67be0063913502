// A whole match as two players at one keyboard fight it: the turn keys alone
// steer player 1's head into player 2's body round after round, rams cut the
// body down to the tail, the heads then meet and the bare Vorm loses a life,
// Next Round rebuilds both Vorms, and the last life lost opens the win
// screen. Screenshots of the battle go to bin/screenshots/e2e/.

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "autopilot.h"
#include "ecs/componentmanager.h"
#include "screenplay.h"
#include "systems/vormsystem.h"

namespace {

constexpr std::size_t kFullBody = 21;  // 20 segments and the tail

class Match : public ScreenPlay {
protected:
    void SetUp() override {
        ScreenPlay::SetUp();
        mkdir("screenshots/e2e", 0755);
        std::srand(20261214);  // the city, the pick-ups and the bounces play alike from run to run
    }
    void Shot(const std::string& name) { ScreenPlay::Shot("e2e/" + name); }
    using ScreenPlay::Shown;
    bool Shown(EntityKind kind, const char* name) const {
        BaseEntity* entity = game.Find(kind, name);
        return entity && entity->active;
    }
};

TEST_F(Match, RamsAndHeadOnMeetingsWearAVormDownToTheWinScreen) {
    requestedState = Countdown;
    ASSERT_TRUE(game.WaitState(Battle, 5.0));
    game.Run(0.5);
    Shot("battle_start");

    Autopilot pilot(game);
    bool shotRam = false, shotPickup = false, shotEndRound = false;
    int cuts = 0, rounds = 0;
    while (currentState == Battle && rounds < 8) {
        ++rounds;
        SCOPED_TRACE(testing::Message() << "round " << rounds);
        VormHeadComponent* start[2] = {pilot.Head(0), pilot.Head(1)};
        ASSERT_TRUE(start[0] && start[1]);
        EXPECT_EQ(start[0]->body.size(), kFullBody);
        EXPECT_EQ(start[1]->body.size(), kFullBody);
        const int lives[2] = {start[0]->lives, start[1]->lives};

        std::size_t bodyBefore = start[1]->body.size();
        const bool ended = pilot.FightRound(120.0, [&] {
            VormHeadComponent* prey = pilot.Head(1);
            if (!prey) return;
            if (prey->body.size() < bodyBefore && requestedState == Battle) {
                // Cut by a ram or a head-on that ended no round: it blinks
                // and cannot be hit for a while.
                ++cuts;
                EXPECT_GT(prey->owner->GetComponent<InvulnerableComponent>()->timeLeft, 0.0f);
                if (!shotRam) Shot("ram_cut"), shotRam = true;
            }
            bodyBefore = prey->body.size();
            if (!shotPickup && Shown(EntityKind::PowerUpHolder, "PowerUpHolder"))
                Shot("pickup_dropped"), shotPickup = true;
        });
        ASSERT_TRUE(ended) << "two minutes of battle and no life lost; segments left " << start[0]->body.size() - 1
                           << " and " << start[1]->body.size() - 1;
        ASSERT_TRUE(currentState == EndRound || currentState == WinScreen) << GameStateName(currentState);

        // Only a head-on meeting without segments costs a life.
        int lost = 0;
        for (int p = 0; p < 2; ++p) {
            VormHeadComponent* head = start[p];
            if (head->lives == lives[p]) continue;
            ++lost;
            EXPECT_EQ(head->lives, lives[p] - 1) << "player " << p + 1;
            EXPECT_EQ(head->body.size(), 1u) << "player " << p + 1 << " lost a life with segments left";
        }
        EXPECT_GE(lost, 1);
        if (currentState == WinScreen) break;

        EXPECT_EQ(timeScale, 0.0f);
        EXPECT_TRUE(Shown("EndRoundEntity"));
        EXPECT_TRUE(Shown("Heads Up Display")) << "the strip stays up, frozen";
        if (!shotEndRound) Shot("end_round"), shotEndRound = true;
        const int livesLeft[2] = {start[0]->lives, start[1]->lives};

        // Next Round: both Vorms rebuilt whole, lives kept.
        Press("EndNextButton");
        ASSERT_TRUE(game.WaitState(Countdown, 1.0));
        for (int p = 0; p < 2; ++p) {
            VormHeadComponent* head = pilot.Head(p);
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->lives, livesLeft[p]);
            EXPECT_EQ(head->body.size(), kFullBody);
        }
        ASSERT_TRUE(game.WaitState(Battle, 4.0));
    }
    ASSERT_EQ(currentState, WinScreen) << "no winner after " << rounds << " rounds";
    EXPECT_GE(cuts, 3) << "twenty segments do not go in fewer rams";
    EXPECT_TRUE(shotRam);

    auto* vorms = game.game->systemManager->GetSystem<VormSystem>("Vorm");
    ASSERT_NE(vorms, nullptr);
    EXPECT_LE(vorms->GetLives(vorms->losingPlayer), 0) << "the loser is the player without lives";
    EXPECT_TRUE(Shown("WinScreenEntity"));
    EXPECT_FALSE(Shown(EntityKind::VormHead, "Head")) << "no heads over the win screen";
    const auto* winner = game.Component<CanvasElementComponent>(EntityKind::CanvasBasicSprite, "WinScreen");
    ASSERT_NE(winner, nullptr);
    EXPECT_FLOAT_EQ(winner->screenX, vorms->losingPlayer == 1 ? 480.0f : 1440.0f) << "the winner on its side";
    game.Run(0.3);
    Shot("win_screen");
}

}  // namespace
