#pragma once
// The computer opponent's brain: plain functions over what a player sees on
// the screen, deciding once per pass which of the three inputs to press.
//
// It hunts the other Vorm's body segments while there are any (the nearest
// one it can reach without meeting the other head), keeps its head away from
// a head that still has a body when its own body is gone, goes for the head
// once the other Vorm is down to its tail, picks up power-ups and knocks
// down buildings while it has nothing better to do, and keeps clear of the
// edges of the camera's view. Skills: Speed boosts to close in or escape,
// Shoot fires when the other body lies in its line, Flip turns the Vorm
// round when its tail is nearer the prey than its head (at its best only to
// meet head-on a head about to ram its tail end, or a bare head closing on
// it: the flip costs speed, and a slow Vorm is easy prey).
//
// At its best it also reads the fight: it plays the next moments out for a
// few ways of going, the other Vorm going after its body, and leaves its
// plan when another way comes off better (it keeps its body out of reach of
// a ram, flips to meet a rammer head-on, takes a ram that lies on its way).
//
// When nobody has lost anything for a while (both Vorms down to a few
// segments keep clear of each other's heads), it loses patience and goes for
// the head anyway, so a round always ends.
//
// It plays with a person's hands and eyes (see Hands and ComputerStyle): it
// acts on what the screen showed a reaction time ago, allowing for the keys
// it has pressed since, and its keys obey the limits of fingers on a
// keyboard. How long it takes to react, how well it judges where things are
// and will be, what it notices and how well it uses its skill make its
// level (Easy, Normal, Hard).
//
// It never looks at the game's random numbers; where it needs chance it
// draws from its own generator in ComputerMemory.

#include <cstdint>
#include <deque>
#include <vector>

#include "mkmath.h"
#include "components/powerupkind.h"
#include "control/playercontrols.h"

// What fingers on a keyboard can do, in seconds.
//  - A key, once down, stays down at least minHold, and once up stays up at
//    least minRelease: a press and a release are each one motor act, about
//    70 ms at the quickest (the motor cycle of Card, Moran and Newell's
//    model human processor: 70 ms, range 30 to 100). One finger then taps a
//    key at most about 7 times a second, the top of what finger-tapping
//    tests measure (5 to 7 taps a second).
//  - One turn key is pressed at least minAlternate after the other one was:
//    two fingers trading presses manage about 8 a second.
struct HandLimits {
    float minHold;
    float minRelease;
    float minAlternate;
};
inline constexpr HandLimits kHumanHand{0.07f, 0.07f, 0.125f};

struct HandKey {
    bool down = false;
    float since = -1.0e6f;  // when it last went down or up
};

// The computer's three keys as its hand holds them.
struct Hands {
    HandKey left, right, skill;
    float lastTurnPress = -1.0e6f;  // when a turn key last went down
    bool lastTurnLeft = false;      // and which one
};

struct ComputerChoice {
    bool turnLeft = false;
    bool turnRight = false;
    bool skill = false;
};

// Moves the hand towards `wanted` at time `now` as far as `limits` allow.
// Returns the keys held in this pass, with skill true only in the pass its
// key goes down. It never holds both turn keys; the skill key is let go as
// soon as it may be (a tap).
ComputerChoice MoveHands(Hands& hands, const ComputerChoice& wanted, float now, const HandLimits& limits = kHumanHand);

// How a level plays.
struct ComputerStyle {
    float reaction;  // seconds from seeing to pressing
    float
        foresight;  // 0 to 1: how much it allows for where moving things go (over its reaction time, and ahead of a target)
    float misjudge;   // world units it may misjudge where the other Vorm is (a new guess every so often)
    float tolerance;  // radians off course it lets pass before it turns
    float settle;     // radians still off course when it lets go of a turn (a coarse hand stops early)
    float sweep;      // radians a close fight's aim may swing past before it lets go of a turn
    float caution;    // 0 to 1: how early it notices a head it must not meet
    bool collects;    // drives for pick-ups
    bool wary;        // notices a star, a chaser at its rear and a head-on meeting that would strip the other bare
    int skillCraft;   // 0 presses the skill once it is charged and the other Vorm is roughly ahead;
                      // 1 waits for a fair chance; 2 waits for a good one
    float readAhead;  // seconds of the fight it plays out ahead to choose its turn (0: it does not)
};
const ComputerStyle& StyleOf(ComputerLevel level);

// One Vorm as the screen shows it.
struct SeenVorm {
    MKVec2 head{0.0f, 0.0f};
    float heading = 0.0f;  // radians, counter-clockwise
    float speed = 0.0f;
    MKVec2 velocity{0.0f, 0.0f};
    std::vector<MKVec2> segments;  // body segments from the head back, the tail not included
    MKVec2 tail{0.0f, 0.0f};
    int lives = 3;
    std::uint8_t type = 0;     // a VormType
    bool blinking = false;     // invulnerable: it can neither hit nor be hit
    bool star = false;         // flashing colours: ramming it hurts the rammer
    bool speedPickup = false;  // coiling or dashing from a Speed pick-up (no steering)
    bool skillReady = false;   // the skill bar is full
};

struct SeenPickup {
    MKVec2 position{0.0f, 0.0f};
    std::uint8_t kind = KindByte(PowerUpKind::Speed);  // a PowerUpKind
};

// Everything the computer looks at in one pass.
struct Sight {
    SeenVorm me;
    SeenVorm other;
    std::vector<SeenPickup> pickups;  // pick-ups in the arena that can be taken now
    std::vector<MKVec2> buildings;    // standing buildings near the computer's head
    MKVec2 viewCentre{0.0f, 0.0f};    // the camera's visible rectangle
    MKVec2 viewHalf{960.0f, 540.0f};
};

// What the computer remembers between passes of one round.
struct ComputerMemory {
    float clock = 0.0f;          // seconds this brain has been playing
    float offSince = -1.0f;      // since when the aim has been well off to one side
    float straightUntil = 0.0f;  // runs straight on until then (breaks an orbit)
    float circlingSince = 0.0f;  // since when one turn key has been held
    int circlingWay = 0;         // and which: +1 left, -1 right, 0 none
    float openingUntil = -1.0f;  // the round's opening move lasts until then (negative: not chosen yet)
    float openingTurn = 0.0f;    // radians the opening bends the aim by
    // Stalemates: when neither Vorm has lost anything for `patience`
    // seconds, the computer stops keeping clear of the other head.
    float lastLoss = 0.0f;           // when either Vorm last lost segments
    float patience = 0.0f;           // drawn for each round
    int segmentsSeen[2] = {-1, -1};  // its own and the other's, at the last pass
    // Its eyes and hand: what the screen showed in the last moments (the
    // oldest first), the turn keys it has held since, and its keys.
    struct Seen {
        float time;
        Sight sight;
    };
    struct Held {
        float time, dt;
        int turn;           // +1 left, -1 right, 0 none
        bool flip = false;  // a Flip Vorm pressed its charged skill
    };
    std::deque<Seen> seen;
    std::deque<Held> held;
    Hands hands;
    // Where it currently misjudges the other Vorm to be (an offset), until when.
    MKVec2 misjudged{0.0f, 0.0f};
    float misjudgedUntil = 0.0f;
    std::uint32_t random = 12345u;  // its own generator; never zero
    // Whether it saw each Vorm (its own first) blinking at the last pass, and
    // when it reckons the blinking ends.
    bool blinkSeen[2] = {false, false};
    float blinkEnds[2] = {0.0f, 0.0f};
};

// What the computer is after this pass.
enum class ComputerGoal : std::uint8_t {
    RamBody,   // a segment of the other body
    HuntHead,  // the other head (its body is gone)
    Collect,   // a pick-up or a standing building
    Shadow,    // stays near the other Vorm while it cannot be hit
};

struct ComputerAim {
    ComputerGoal goal = ComputerGoal::Collect;
    MKVec2 point{0.0f, 0.0f};  // where it steers for
    float heading = 0.0f;      // the heading it wants, after keeping clear of heads and edges
};

// The aim for this pass, without memory: goal, point and wanted heading.
// An impatient computer (a long stalemate) goes for the other head even when
// the meeting costs it too.
ComputerAim AimComputer(const Sight& sight, const ComputerStyle& style, bool impatient = false);

// What playing the next moments out says: whether to leave the plan, and
// for which turn (+1 left, -1 right, 0 straight on) and flip.
struct ComputerReading {
    bool act = false;
    int turn = 0;
    bool flip = false;
};

// Plays the fight out `horizon` seconds ahead for a few ways of going (on
// as planned with `plannedTurn`, short and long turns either way, straight
// on, a flip), the other Vorm going after its body, or its head once its
// body is gone, and compares what the first meeting costs each side.
// `blinkFor` is how long each still blinks (its own first).
ComputerReading ReadAhead(const Sight& sight, const ComputerAim& aim, int plannedTurn, float horizon,
                          const float blinkFor[2]);

// One pass: the aim, the keys its hand holds towards it and whether the
// skill key goes down. `sight` is what the screen shows now; `dt` is the
// pass's step, for the memory's clock.
ComputerChoice DecideComputer(const Sight& sight, ComputerMemory& memory, float dt, const ComputerStyle& style);

// Seeds a memory's generator (any seed; zero is replaced).
void SeedComputerMemory(ComputerMemory& memory, std::uint32_t seed);
