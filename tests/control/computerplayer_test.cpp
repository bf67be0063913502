// The computer opponent's brain on small hand-made battles: what it goes
// for, which way it turns and when it fires its skill.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "control/computerplayer.h"
#include "systems/vormsystem.h"

namespace {

constexpr float kPi = 3.14159265f;

// The brain at its best: the cases below are what a level that misses nothing does.
const ComputerStyle& Hard() { return StyleOf(ComputerLevel::Hard); }

// A Vorm with its head at `head`, facing `heading`, moving at 400, and
// `segments` segments trailing 24 units apart straight behind it.
SeenVorm Vorm(MKVec2 head, float heading, int segments, std::uint8_t type = 0) {
    SeenVorm v;
    v.head = head;
    v.heading = heading;
    v.speed = 400.0f;
    v.velocity = MKVec2{std::cos(heading) * 400.0f, std::sin(heading) * 400.0f};
    v.type = type;
    for (int i = 1; i <= segments; ++i)
        v.segments.push_back(MKVec2{head.x - std::cos(heading) * 24.0f * i, head.y - std::sin(heading) * 24.0f * i});
    const float back = 24.0f * (segments + 1);
    v.tail = MKVec2{head.x - std::cos(heading) * back, head.y - std::sin(heading) * back};
    return v;
}

// The computer at the centre of a wide view facing +x with ten segments.
Sight Battle(const SeenVorm& other, std::uint8_t type = 0) {
    Sight sight;
    sight.me = Vorm(MKVec2{0.0f, 0.0f}, 0.0f, 10, type);
    sight.other = other;
    sight.viewHalf = MKVec2{1920.0f, 1080.0f};
    return sight;
}

// A table row's test name: the letters and digits of what it describes.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
    std::string name;
    for (const char* p = row.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

float AngleTo(MKVec2 from, MKVec2 to) { return std::atan2(to.y - from.y, to.x - from.x); }
float Wrap(float a) { return std::atan2(std::sin(a), std::cos(a)); }

enum Turn { Left, Right, Any };

struct Case {
    const char* what;
    Sight sight;
    ComputerGoal goal;
    Turn turn;
};

class Situations : public ::testing::TestWithParam<Case> {};

TEST_P(Situations, GoalAndTurn) {
    const Case& c = GetParam();
    const ComputerAim aim = AimComputer(c.sight, Hard());
    EXPECT_EQ(static_cast<int>(aim.goal), static_cast<int>(c.goal));
    ComputerMemory memory;
    memory.openingUntil = 0.0f;  // no opening swerve
    const ComputerChoice choice = DecideComputer(c.sight, memory, 1.0f / 60.0f, Hard());
    EXPECT_FALSE(choice.turnLeft && choice.turnRight) << "never both";
    // Well off course (not just the alternate holds that keep it on course).
    const float off = Wrap(aim.heading - c.sight.me.heading);
    if (c.turn == Left) {
        EXPECT_TRUE(off > 0.1f && choice.turnLeft) << "off " << off;
    } else if (c.turn == Right) {
        EXPECT_TRUE(off < -0.1f && choice.turnRight) << "off " << off;
    }
}

Sight WithMe(Sight sight, int segments) {
    sight.me = Vorm(sight.me.head, sight.me.heading, segments, sight.me.type);
    return sight;
}

Sight Blinking(Sight sight) {
    sight.other.blinking = true;
    return sight;
}

Sight Starred(Sight sight) {
    sight.other.star = true;
    return sight;
}

// The other Vorm thrown along much faster than it can drive (a dash or a push).
void SetSpeed(SeenVorm& vorm, float speed) {
    vorm.speed = speed;
    vorm.velocity = MKVec2{std::cos(vorm.heading) * speed, std::sin(vorm.heading) * speed};
}

Sight Flung(Sight sight, float speed) {
    SetSpeed(sight.other, speed);
    return sight;
}

// The computer slowed down (by a ram or a flip).
Sight Slowed(Sight sight, float speed) {
    SetSpeed(sight.me, speed);
    return sight;
}

Sight NearRightEdge(Sight sight) {
    sight.viewHalf = MKVec2{960.0f, 540.0f};
    sight.viewCentre = MKVec2{-880.0f, 0.0f};  // the head sits on the right-hand clamp line
    return sight;
}

const Case kCases[] = {
    // A body lying across the way ahead-left / ahead-right: ram it.
    {"body ahead-left", Battle(Vorm({500, 300}, kPi / 2, 12)), ComputerGoal::RamBody, Left},
    {"body ahead-right", Battle(Vorm({500, -300}, -kPi / 2, 12)), ComputerGoal::RamBody, Right},
    // Down to its tail: go for the head, wherever it is.
    {"bare head on the left", Battle(Vorm({-100, 400}, 0.0f, 0)), ComputerGoal::HuntHead, Left},
    {"bare head behind on the right", Battle(Vorm({-300, -200}, kPi, 0)), ComputerGoal::HuntHead, Right},
    // Blinking: nothing to hit; it stays near without ramming.
    {"blinking body", Blinking(Battle(Vorm({500, 300}, kPi / 2, 12))), ComputerGoal::Shadow, Any},
    // A star hurts its rammer: keep away, collect instead.
    {"starred body", Starred(Battle(Vorm({300, 100}, kPi / 2, 12))), ComputerGoal::Collect, Any},
    // Three segments left against ten: a head-on meeting strips it bare.
    {"short body head-on", Battle(Vorm({400, 200}, kPi, 3)), ComputerGoal::HuntHead, Left},
    // However fast the other head comes, a head-on meeting cuts at most ten
    // segments: twelve are not stripped, so it rams the body.
    {"long flung body head-on", WithMe(Flung(Battle(Vorm({400, 200}, kPi, 12)), 2400.0f), 30), ComputerGoal::RamBody,
     Any},
    // At the right-hand edge of the view, a body further right is not
    // chased out of the picture: it turns back in.
    {"edge of view", NearRightEdge(Battle(Vorm({400, 20}, kPi / 2, 12))), ComputerGoal::RamBody, Any},
};

INSTANTIATE_TEST_SUITE_P(Brain, Situations, ::testing::ValuesIn(kCases), RowName<Case>);

TEST(Brain, WithoutABodyItTurnsAwayFromAHeadThatHasOne) {
    // The other head comes straight at it, close, with a long body behind:
    // meeting it would cost a life.
    Sight sight = WithMe(Battle(Vorm({220, 10}, kPi, 15)), 0);
    const ComputerAim aim = AimComputer(sight, Hard());
    const float towardsHead = AngleTo(sight.me.head, sight.other.head);
    EXPECT_GT(std::fabs(Wrap(aim.heading - towardsHead)), 1.2f) << "heading " << aim.heading;

    // With a body of its own, the same meeting only costs segments: it
    // swerves less, and goes on after the body.
    Sight armed = Battle(Vorm({220, 10}, kPi, 15));
    EXPECT_EQ(AimComputer(armed, Hard()).goal, ComputerGoal::RamBody);
}

TEST(Brain, KeepsItsHeadInTheView) {
    const Sight sight = NearRightEdge(Battle(Vorm({400, 20}, kPi / 2, 12)));
    // The wanted heading points back into the view (x decreasing).
    EXPECT_LT(std::cos(AimComputer(sight, Hard()).heading), 0.0f);
}

TEST(Brain, LeadsAMovingHead) {
    // A bare head crossing from left to right in front: the aim lies ahead
    // of where the head is now.
    const Sight sight = Battle(Vorm({600, -200}, kPi / 2, 0));
    const ComputerAim aim = AimComputer(sight, Hard());
    EXPECT_EQ(aim.goal, ComputerGoal::HuntHead);
    EXPECT_GT(aim.point.y, sight.other.head.y + 100.0f);
}

TEST(Brain, CollectsPickupsWhenItCannotHit) {
    // The other Vorm blinks far away; a Health pick-up lies ahead-left and a
    // Speed pick-up (which stops the Vorm on the spot) straight ahead.
    Sight sight = Blinking(Battle(Vorm({-1500, 900}, 0.0f, 12)));
    sight.pickups.push_back(SeenPickup{{300, 0}, 0});
    sight.pickups.push_back(SeenPickup{{250, 150}, 2});
    ComputerAim aim = AimComputer(sight, Hard());
    EXPECT_EQ(aim.goal, ComputerGoal::Shadow) << "far from a blinking Vorm it closes in first";

    sight.other = Blinking(Battle(Vorm({100, 200}, 0.0f, 12))).other;  // close by
    aim = AimComputer(sight, Hard());
    EXPECT_EQ(aim.goal, ComputerGoal::Collect);
    EXPECT_FLOAT_EQ(aim.point.x, 250.0f);
    EXPECT_FLOAT_EQ(aim.point.y, 150.0f);
}

TEST(Brain, KnocksDownBuildingsWhenThereIsNothingElse) {
    Sight sight = Starred(Battle(Vorm({-1500, 900}, 0.0f, 12)));
    sight.buildings.push_back(MKVec2{-400, 0});  // behind
    sight.buildings.push_back(MKVec2{200, 60});  // ahead
    const ComputerAim aim = AimComputer(sight, Hard());
    EXPECT_EQ(aim.goal, ComputerGoal::Collect);
    EXPECT_FLOAT_EQ(aim.point.x, 200.0f);
}

TEST(Brain, LosesPatienceInAStalemate) {
    // Both down to a segment or two: each keeps clear of the other head...
    Sight sight = WithMe(Battle(Vorm({300, 300}, kPi, 2)), 2);
    EXPECT_EQ(AimComputer(sight, Hard()).goal, ComputerGoal::RamBody);
    EXPECT_EQ(AimComputer(sight, Hard(), true).goal, ComputerGoal::HuntHead);

    // ...and the memory makes it impatient once nobody has lost anything
    // for a while, and patient again after a loss.
    ComputerMemory memory;
    SeedComputerMemory(memory, 7);
    const float step = 1.0f / 60.0f;
    int passes = 0;
    while (memory.clock <= memory.patience + 0.1f || passes == 0) {
        DecideComputer(sight, memory, step, Hard());
        ++passes;
        ASSERT_LT(passes, 60 * 40);
    }
    EXPECT_GE(memory.patience, 9.0f);
    EXPECT_LE(memory.patience, 18.0f);
    EXPECT_GT(memory.clock - memory.lastLoss, memory.patience);
    // The loss registers once its eyes have caught up with it, a reaction
    // time later, and not before.
    sight.other.segments.pop_back();
    const float lostAt = memory.clock + step;
    while (memory.clock < lostAt + Hard().reaction + 0.05f) DecideComputer(sight, memory, step, Hard());
    EXPECT_GE(memory.lastLoss, lostAt + Hard().reaction - step);
    EXPECT_LE(memory.lastLoss, lostAt + Hard().reaction + step);
}

struct SkillCase {
    const char* what;
    Sight sight;
    bool fires;
    ComputerLevel level = ComputerLevel::Hard;
};

class Skills : public ::testing::TestWithParam<SkillCase> {};

TEST_P(Skills, Fire) {
    const SkillCase& c = GetParam();
    Sight sight = c.sight;
    ComputerMemory memory;
    memory.openingUntil = 0.0f;
    const ComputerStyle& style = StyleOf(c.level);
    EXPECT_EQ(DecideComputer(sight, memory, 1.0f / 60.0f, style).skill, c.fires);
    sight.me.skillReady = false;
    EXPECT_FALSE(DecideComputer(sight, memory, 1.0f / 60.0f, style).skill) << "never before the bar is full";
}

Sight Ready(Sight sight) {
    sight.me.skillReady = true;
    return sight;
}

Sight OwnBodyAhead(Sight sight) {
    // Curled round: its own segments lie across the line of fire first.
    for (int i = 0; i < 5; ++i) sight.me.segments[static_cast<std::size_t>(i)] = MKVec2{150.0f, -50.0f + 25.0f * i};
    return sight;
}

const SkillCase kSkills[] = {
    // Speed: the target is dead ahead and within reach.
    {"speed target ahead", Ready(Battle(Vorm({450, 0}, kPi / 2, 12), 0)), true},
    {"speed target behind", Ready(Battle(Vorm({-450, 200}, kPi / 2, 12), 0)), false},
    // Shoot: the other body lies across the line ahead, and not its own.
    {"shoot body in line", Ready(Battle(Vorm({700, 150}, -kPi / 2, 12), 1)), true},
    {"shoot body off the line", Ready(Battle(Vorm({700, 600}, 0.0f, 12), 1)), false},
    {"shoot blinking body", Ready(Blinking(Battle(Vorm({700, 150}, -kPi / 2, 12), 1))), false},
    {"shoot own body first", Ready(OwnBodyAhead(Battle(Vorm({700, 150}, -kPi / 2, 12), 1))), false},
    // Flip, at its best: a head about to ram its tail end meets its head
    // instead; flipping only for prey by the tail slows it down for nothing.
    // Its tail is at (-264, 0), the flipped head would face -x.
    {"flip rammer at the tail", Ready(Battle(Vorm({-350, 0}, 0.0f, 12), 2)), true},
    {"flip rammer still far", Ready(Battle(Vorm({-600, 0}, 0.0f, 12), 2)), false},
    {"flip rammer going away", Ready(Battle(Vorm({-350, 0}, kPi, 12), 2)), false},
    // A head crossing just by its tail would ram its rear: flipped, the two
    // heads meet at once instead.
    {"flip rammer crossing by the tail", Ready(Battle(Vorm({-264, 95}, -kPi / 2, 12), 2)), true},
    {"flip rammer blinking", Ready(Blinking(Battle(Vorm({-350, 0}, 0.0f, 12), 2))), false},
    {"flip prey at the tail", Ready(Battle(Vorm({-300, 120}, -kPi / 2, 12), 2)), false},
    {"flip prey ahead", Ready(Battle(Vorm({450, 0}, kPi / 2, 12), 2)), false},
    // Chasing a bare head, a beginner flips to turn round to it, never away from it.
    {"easy flip head behind", Ready(Battle(Vorm({-700, 150}, kPi / 2, 0), 2)), true, ComputerLevel::Easy},
    {"easy flip head ahead", Ready(Battle(Vorm({600, 150}, kPi / 2, 0), 2)), false, ComputerLevel::Easy},
};

INSTANTIATE_TEST_SUITE_P(Brain, Skills, ::testing::ValuesIn(kSkills), RowName<SkillCase>);

// Reading the fight ahead: the computer (at the centre, facing +x, ten
// segments) plays the next moments out and leaves its plan only when another
// way of going comes off clearly better.
struct ReadCase {
    const char* what;
    Sight sight;
    ComputerAim aim;
    int plannedTurn;
    float otherBlinks;  // seconds the other Vorm still blinks
    bool leaves;        // it leaves the plan...
    int turn;           // ...for this turn
    bool flip;          // and flips
};

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, LeavesThePlanOnlyForABetterWay) {
    const ReadCase& c = GetParam();
    const float blinkFor[2] = {0.0f, c.otherBlinks};
    const ComputerReading reading = ReadAhead(c.sight, c.aim, c.plannedTurn, Hard().readAhead, blinkFor);
    EXPECT_EQ(reading.act, c.leaves);
    if (c.leaves) {
        EXPECT_EQ(reading.turn, c.turn);
        EXPECT_EQ(reading.flip, c.flip);
    }
}

// Going for something up and to the left (heading +y), or straight ahead.
ComputerAim Elsewhere() { return ComputerAim{ComputerGoal::Collect, MKVec2{0.0f, 600.0f}, kPi / 2}; }
ComputerAim Ahead() { return ComputerAim{ComputerGoal::Collect, MKVec2{600.0f, 0.0f}, 0.0f}; }

const ReadCase kReadings[] = {
    // A body lies across its way a little ahead: straight on rams it,
    // turning off for the pick-up passes it by.
    {"ram on the way", Battle(Vorm({150, -200}, -kPi / 2, 16)), Elsewhere(), 1, 0.0f, true, 0, false},
    // Going straight at it already: the plan stands.
    {"ram already planned", Battle(Vorm({150, -200}, -kPi / 2, 16)), Ahead(), 0, 0.0f, false, 0, false},
    // The same body blinking for longer than it looks ahead: nothing to take.
    {"ram on the way blinking", Battle(Vorm({150, -200}, -kPi / 2, 16)), Elsewhere(), 1, 2.0f, false, 0, false},
    // ...but blinking only for a moment more: still there to take.
    {"ram on the way blinking briefly", Battle(Vorm({150, -200}, -kPi / 2, 16)), Elsewhere(), 1, 0.1f, true, 0, false},
    // A head closing on its tail end while it is slow: flipped, the heads
    // meet instead, and the slower flipper loses the fewer.
    {"rammer closing on the tail", Ready(Slowed(Battle(Vorm({-350, 0}, 0.0f, 12), 2), 200.0f)), Elsewhere(), 0, 0.0f,
     true, 0, true},
    // Without a body, a head coming at it from ahead-left would take a life:
    // straight on or a short turn meets it, a sharp turn away to the right
    // does not.
    {"bare head ahead", WithMe(Battle(Vorm({300, 120}, kPi, 12)), 0), Ahead(), 0, 0.0f, true, -1, false},
    // Nothing near: the plan stands.
    {"nothing near", Battle(Vorm({1500, 900}, kPi, 16)), Elsewhere(), 1, 0.0f, false, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Brain, Reading, ::testing::ValuesIn(kReadings), RowName<ReadCase>);

// How long a blinking that starts now will last, as its eyes tell: both
// starting at once is a head-on meeting's short blink, one alone a ram's.
struct BlinkCase {
    const char* what;
    bool mine, theirs;  // who starts blinking
    float length;       // seconds it reckons the blinking lasts
};

class Blinks : public ::testing::TestWithParam<BlinkCase> {};

TEST_P(Blinks, LastAsTheRulesHaveIt) {
    const BlinkCase& c = GetParam();
    Sight sight = Battle(Vorm({1500, 900}, kPi, 12));
    ComputerMemory memory;
    const float step = 1.0f / 60.0f;
    for (int i = 0; i < 30; ++i) DecideComputer(sight, memory, step, Hard());
    sight.me.blinking = c.mine;
    sight.other.blinking = c.theirs;
    const float shownAt = memory.clock + step;
    // It notices a reaction time later, reckoning from when the screen showed it.
    for (int i = 0; i < 30; ++i) DecideComputer(sight, memory, step, Hard());
    const bool blinks[2] = {c.mine, c.theirs};
    for (int i = 0; i < 2; ++i) {
        if (!blinks[i]) continue;
        EXPECT_NEAR(memory.blinkEnds[i], shownAt + c.length, 1.5f * step) << (i ? "theirs" : "mine");
    }
}

const BlinkCase kBlinks[] = {
    {"head-on meeting", true, true, kHeadOnInvulnerableSeconds},
    {"it was rammed", false, true, kRamInvulnerableSeconds},
    {"it rammed me", true, false, kRamInvulnerableSeconds},
};

INSTANTIATE_TEST_SUITE_P(Brain, Blinks, ::testing::ValuesIn(kBlinks), RowName<BlinkCase>);

TEST(Brain, ItsOwnNumbersFollowItsSeed) {
    // Two memories with one seed decide alike; the game's generator is not
    // touched (rand keeps its sequence).
    std::srand(99);
    const int expected = std::rand();
    std::srand(99);
    ComputerMemory a, b;
    SeedComputerMemory(a, 5);
    SeedComputerMemory(b, 5);
    const Sight sight = Battle(Vorm({500, 300}, kPi / 2, 12));
    for (int i = 0; i < 300; ++i) {
        const ComputerChoice x = DecideComputer(sight, a, 1.0f / 60.0f, Hard());
        const ComputerChoice y = DecideComputer(sight, b, 1.0f / 60.0f, Hard());
        ASSERT_EQ(x.turnLeft, y.turnLeft);
        ASSERT_EQ(x.turnRight, y.turnRight);
    }
    EXPECT_EQ(std::rand(), expected);
}

}  // namespace
