// The per-player input seam: a Player side answers from the keyboard as the
// Vorm rules always read it; a Computer side answers the computer's choice
// and ignores its keys; the computer steers through the same path.

#include <cstdlib>

#include "battleworld.h"
#include "control/playercontrols.h"

namespace battle {

namespace {
constexpr float kDt = 1.0f / 60.0f;

// Counts the turn events each head receives.
class TurnRecorder : public BaseSystem, public EventListener<Events::EV_PLAYER_MOVEMENT_KEY> {
public:
    void Initialize() override { eventManager->Subscribe<Events::EV_PLAYER_MOVEMENT_KEY>(this, this); }
    void OnEvent(const Events::EV_PLAYER_MOVEMENT_KEY& e) override {
        if (e.direction != TurnLeft && e.direction != TurnRight) return;
        auto* head = e.physics->owner->GetComponent<VormHeadComponent>();
        if (head) ++turns[head->player & 1];
    }
    int turns[2] = {0, 0};
};
}  // namespace

class PlayerControls : public BattleWorld {
protected:
    void SetUp() override {
        BattleWorld::SetUp();
        ResetControls();
    }
    void TearDown() override {
        ResetControls();
        BattleWorld::TearDown();
    }
    void Keys(int left, int right, int skill, bool l, bool r, bool s) {
        PlatSetKey(left, l);
        PlatSetKey(right, r);
        PlatSetKey(skill, s);
        MKInputUpdate();
    }
};

TEST_F(PlayerControls, APlayerSideReadsItsKeys) {
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms);
    const VormHeadComponent& p1 = Vorm(heads[0]);
    const VormHeadComponent& p2 = Vorm(heads[1]);
    EXPECT_EQ(GetController(0), Controller::Player);
    EXPECT_EQ(GetController(1), Controller::Player);

    struct Case {
        bool left, right, skill;  // keys of player 2 held in this sample
        ControlInputs expected;   // what player 2 reads
    };
    const Case cases[] = {
        {false, false, false, {false, false, false}},
        {true, false, false, {true, false, false}},
        {false, true, false, {false, true, false}},
        {true, true, false, {true, true, false}},     // the Vorm system lets left win
        {false, false, true, {false, false, true}},   // the skill goes down...
        {false, false, true, {false, false, false}},  // ...held, it is not pressed again
        {false, false, false, {false, false, false}},
        {true, false, true, {true, false, true}},  // a fresh press
    };
    for (const Case& c : cases) {
        Keys(PLAT_VK_LEFT, PLAT_VK_RIGHT, PLAT_VK_RSHIFT, c.left, c.right, c.skill);
        const ControlInputs in = ReadControls(p2);
        EXPECT_EQ(in.turnLeft, c.expected.turnLeft);
        EXPECT_EQ(in.turnRight, c.expected.turnRight);
        EXPECT_EQ(in.skill, c.expected.skill);
        // Player 1's keys are A, D and left Shift: none of these reach it.
        const ControlInputs other = ReadControls(p1);
        EXPECT_FALSE(other.turnLeft || other.turnRight || other.skill);
    }
}

TEST_F(PlayerControls, AComputerSideIgnoresItsKeys) {
    VormSystem* vorms = AddVorms();
    CreateStartVorms(vorms);
    SetController(1, Controller::Computer);
    EXPECT_TRUE(IsComputer(1));
    EXPECT_FALSE(IsComputer(0));
    EXPECT_STREQ(ControllerName(GetController(1)), "Computer");
    EXPECT_STREQ(ControllerName(GetController(0)), "Player");

    // With the other Vorm out of play the computer has nothing to decide:
    // every key of its side held, it still presses nothing.
    entities->SetEntityActive(heads[0], false);
    Keys(PLAT_VK_LEFT, PLAT_VK_RIGHT, PLAT_VK_RSHIFT, true, true, true);
    BeginControlPass(*components, kDt);
    const ControlInputs in = ReadControls(Vorm(heads[1]));
    EXPECT_FALSE(in.turnLeft || in.turnRight || in.skill);

    // Back to Player, the same keys count again.
    SetController(1, Controller::Player);
    const ControlInputs keyboard = ReadControls(Vorm(heads[1]));
    EXPECT_TRUE(keyboard.turnLeft && keyboard.turnRight);
    SetController(7, Controller::Computer);  // no such player: ignored
    EXPECT_FALSE(IsComputer(7));
}

TEST_F(PlayerControls, TheComputerSteersThroughTheSameRulesAndLeavesTheGameNumbersAlone) {
    TurnRecorder* recorder = Add(TRACKED_NEW(TurnRecorder), "Recorder");
    VormSystem* vorms = AddVorms();
    AddFollow();
    AddPhysics();
    CreateStartVorms(vorms);
    SetController(1, Controller::Computer);
    const float startRotation = Tf(heads[0]).rotation;

    std::srand(4242);
    const int r1 = std::rand(), r2 = std::rand();
    std::srand(4242);
    for (int i = 0; i < 90; ++i) Step(kDt);

    // Player 2 turned by the turn events of the rules (and used its skill
    // through the same skill step); player 1, with no key held, never turned.
    EXPECT_GT(recorder->turns[1], 10);
    EXPECT_EQ(recorder->turns[0], 0);
    EXPECT_FLOAT_EQ(Tf(heads[0]).rotation, startRotation);
    EXPECT_EQ(Phys(heads[0]).speedCapScale, 1.0f);
    // The computer drew none of the game's random numbers.
    EXPECT_EQ(std::rand(), r1);
    EXPECT_EQ(std::rand(), r2);

    // Its choice lasts through rebuilt Vorms.
    vorms->RebuildVorms();
    EXPECT_TRUE(IsComputer(1));
}

}  // namespace battle
