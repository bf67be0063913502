// A battle is a function of its seed and its input: the same seed and the
// same steering, played twice from a fresh start-up, give the same match,
// pass for pass (the head-on meeting's reseed included).

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <vector>

#include "autopilot.h"
#include "components/components.h"
#include "ecs/gamestate.h"
#include "platform.h"
#include "scenario.h"

namespace {

// Where each Vorm is and what is left of it at one pass.
struct Moment {
    int pass = 0;
    int state = 0;
    MKVec2 head[2] = {};
    float rotation[2] = {};
    int lives[2] = {};
    std::size_t segments[2] = {};

    bool operator==(const Moment& o) const {
        for (int p = 0; p < 2; ++p)
            if (head[p].x != o.head[p].x || head[p].y != o.head[p].y || rotation[p] != o.rotation[p] ||
                lives[p] != o.lives[p] || segments[p] != o.segments[p])
                return false;
        return pass == o.pass && state == o.state;
    }
};

std::ostream& operator<<(std::ostream& out, const Moment& m) {
    out << "pass " << m.pass << " (" << GameStateName(m.state) << ")";
    for (int p = 0; p < 2; ++p)
        out << " | P" << p + 1 << " at (" << m.head[p].x << ", " << m.head[p].y << ") facing " << m.rotation[p] << ", "
            << m.lives[p] << " lives, " << m.segments[p] << " segments";
    return out;
}

// 25 s at 60 passes a second: on the harness's seed the rams, a head-on
// meeting and a lost life that ends the round all fall within it.
constexpr int kPasses = 1500;
constexpr int kEvery = 20;  // passes between two looks

// Boots the game (on the harness's seed), starts a battle and lets the autopilot fight it
// for kPasses passes, looking at both Vorms every kEvery passes.
std::vector<Moment> PlayBattle() {
    std::vector<Moment> seen;
    for (int key = 0; key < 256; ++key) PlatSetKey(key, false);
    Scenario game;
    if (!game.Boot(::testing::TempDir() + "replay_log.txt")) {
        ADD_FAILURE() << "no display or no OpenGL 2.0";
        return seen;
    }
    requestedState = Countdown;
    if (!game.WaitState(Battle, 8.0)) {
        ADD_FAILURE() << "no battle; the game is in " << GameStateName(currentState);
        return seen;
    }
    Autopilot pilot(game);
    for (int pass = 1; pass <= kPasses && game.Running(); ++pass) {
        pilot.Steer();
        game.Step(1);
        if (pass % kEvery) continue;
        Moment m;
        m.pass = pass;
        m.state = currentState;
        for (int p = 0; p < 2; ++p) {
            VormHeadComponent* head = pilot.Head(p);
            if (!head) continue;
            const auto* transform = head->owner->GetComponent<TransformComponent>();
            m.head[p] = transform->position;
            m.rotation[p] = transform->rotation;
            m.lives[p] = head->lives;
            m.segments[p] = head->body.size() - 1;  // the tail is no segment
        }
        seen.push_back(m);
    }
    return seen;
}

TEST(Replay, OneSeedAndTheSameSteeringPlayTheSameBattleTwice) {
    const std::vector<Moment> first = PlayBattle();
    const std::vector<Moment> second = PlayBattle();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kPasses / kEvery));
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(second[i], first[i]) << "the replay went its own way at look " << i << " of " << first.size();

    // The battle was fought, not stood through: rams cut the prey down and a
    // head-on meeting (which reseeds the generator) cost a life.
    EXPECT_LT(first.back().segments[1], first.front().segments[1]);
    EXPECT_LT(first.back().lives[0] + first.back().lives[1], first.front().lives[0] + first.front().lives[1]);
}

}  // namespace
