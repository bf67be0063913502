#pragma once
// The other side's hands on the keyboard in vorms_duel: each presses the
// keys of one player before every battle frame, as a person at the keyboard
// would (the computer's side ignores its own keys).
//
//   RandomSteerer     every quarter to whole second picks left, right or
//                     straight on, and now and then presses its skill;
//   AutopilotOpponent the scenario tests' scripted player (it rams the body,
//                     then meets the bare head), frame-exact on its keys;
//   HumanLikePlayer   a steady player with a person's eyes and hands: see
//                     below.

#include <cstdint>
#include <deque>

#include "autopilot.h"
#include "control/computerplayer.h"

class Scenario;
class VormHeadComponent;

class Opponent {
public:
    virtual ~Opponent() = default;
    virtual void Steer() = 0;  // before each battle frame
    virtual void LetGo() = 0;  // out of the battle
};

// The head of `player` in play, or null.
const VormHeadComponent* DuelHead(Scenario& game, int player);

class RandomSteerer : public Opponent {
public:
    RandomSteerer(Scenario& scenario, int steered, std::uint32_t seed)
        : player(steered), game(scenario), state(seed | 1u) {}
    ~RandomSteerer() override { RandomSteerer::LetGo(); }
    void Steer() override;
    void LetGo() override;

private:
    std::uint32_t Next();
    const int player;
    Scenario& game;
    std::uint32_t state;
    int held = 0;
    int skillHeld = 0;
    double nextChange = 0.0;
};

class AutopilotOpponent : public Opponent {
public:
    AutopilotOpponent(Scenario& game, int player) : pilot(game, player) {}
    void Steer() override { pilot.Steer(); }
    void LetGo() override { pilot.LetGo(); }

private:
    Autopilot pilot;
};

// A steady player of middling skill, the kind who has played a few matches.
// It sees the screen a reaction time late (kReaction: a simple visual
// reaction time) and steers in separate moves, as people do: it judges how
// far to turn, holds the key about that long, lets go, and looks again once
// the move can be seen to have worked. Its keys obey the same limits of a
// hand as the computer's (kHumanHand). Its plan: ram the rear half of the
// other body, stay near a blinking Vorm, keep away from a head that would
// take its last life, meet a bare head head-on, turn back from the edges of
// the view, and press its skill when the moment is plain to see.
class HumanLikePlayer : public Opponent {
public:
    static constexpr double kReaction = 0.25;  // seconds
    static constexpr float kTolerance = 0.2f;  // radians off course it lets pass

    HumanLikePlayer(Scenario& scenario, int played) : player(played), game(scenario) {}
    ~HumanLikePlayer() override { HumanLikePlayer::LetGo(); }
    void Steer() override;
    void LetGo() override;

private:
    // Where it wants to go in what it sees, and whether now is the moment
    // for its skill.
    MKVec2 Target(const Sight& sight, bool* skill) const;
    // Holds down on the keyboard the keys its hand holds.
    void Press(const VormHeadComponent& head);

    const int player;
    Scenario& game;
    struct Seen {
        double time;
        Sight sight;
    };
    std::deque<Seen> seen;
    Hands hands;
    int turn = 0;                 // the move under way: +1 left, -1 right, 0 none
    double moveUntil = 0.0;       // the key of the move is let go then
    double lookAgainAt = 0.0;     // the next move is judged then
    const void* round = nullptr;  // the head this memory belongs to
    double roundStart = 0.0;
    int heldKeys[3] = {0, 0, 0};  // left, right, skill keys it holds down
};
