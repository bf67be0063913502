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
// round when its tail is nearer the prey than its head or when it is chased.
//
// When nobody has lost anything for a while (both Vorms down to a few
// segments keep clear of each other's heads), it loses patience and goes for
// the head anyway, so a round always ends.
//
// It never looks at the game's random numbers; where it needs chance it
// draws from its own generator in ComputerMemory.

#include <cstdint>
#include <vector>

#include "mkmath.h"
#include "components/powerupkind.h"

// One Vorm as the screen shows it.
struct SeenVorm {
    MKVec2 head{0.0f, 0.0f};
    float heading = 0.0f;  // radians, counter-clockwise
    float speed = 0.0f;
    MKVec2 velocity{0.0f, 0.0f};
    std::vector<MKVec2> segments;  // body segments from the head back, the tail not included
    MKVec2 tail{0.0f, 0.0f};
    int lives = 3;
    std::uint8_t type = 0;     // VormType: 0 Speed, 1 Shoot, 2 Flip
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
    float openingUntil = -1.0f;  // the round's opening move lasts until then (negative: not chosen yet)
    float openingTurn = 0.0f;    // radians the opening bends the aim by
    bool wiggleLeft = false;     // which way the last hold went while heading straight
    // Stalemates: when neither Vorm has lost anything for `patience`
    // seconds, the computer stops keeping clear of the other head.
    float lastLoss = 0.0f;           // when either Vorm last lost segments
    float patience = 0.0f;           // drawn for each round
    int segmentsSeen[2] = {-1, -1};  // its own and the other's, at the last pass
    std::uint32_t random = 12345u;   // its own generator; never zero
};

struct ComputerChoice {
    bool turnLeft = false;
    bool turnRight = false;
    bool skill = false;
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
ComputerAim AimComputer(const Sight& sight, bool impatient = false);

// One pass: the aim, the turn keys towards it and whether to press the skill.
// dt is the pass's step, for the memory's clock.
ComputerChoice DecideComputer(const Sight& sight, ComputerMemory& memory, float dt);

// Seeds a memory's generator (any seed; zero is replaced).
void SeedComputerMemory(ComputerMemory& memory, std::uint32_t seed);
