#pragma once
// What each player presses in a pass, whoever presses it.
//
// The Vorm rules read three inputs per player and nothing else: turn left
// held, turn right held, skill triggered (went down in this pass). This
// module answers them for player 0 and player 1, whatever drives the side:
//
//  - a Player side answers from the keyboard, exactly as the Vorm system read
//    it before: the live state of the head's keyLeft and keyRight
//    (PlatIsKeyHeld) and keySkill triggered in this input sample
//    (MKInputCheckTriggered). Further devices of a player side (gamepads)
//    are OR-ed into the same three answers in one place, ReadPlayerSide in
//    playercontrols.cpp, so the rules never see where a press came from.
//  - a Computer side answers the computer's decision for this pass
//    (control/computerplayer.h); its keyboard keys are ignored, so nobody at
//    the keyboard disturbs a demonstration match.
//
// Left wins when both turns are held: the Vorm system looks at turnLeft
// first. In each pass the Vorm system calls BeginControlPass once, before it
// steers any head, and then ReadControls once for each head.
//
// Each side's controller is chosen on the Vorm select screen and lasts for
// the run, like the Vorm types; both sides start as Player. The state lives
// here, not in the heads, so it survives every rebuild of the Vorms.

#include <cstdint>
#include <string>

#include "ecs/kindtable.h"

class ComponentManager;
class VormHeadComponent;
struct Sight;

enum class Controller : std::uint8_t {
    Player = 0,    // keyboard and pad
    Computer = 1,  // the computer opponent
    Network = 2,   // a network match: the inputs both games agreed on (SetNetworkInput)
};

// Each controller's name on the Vorm select screen's toggle, one row per
// controller in the order of the values; the toggle steps through the rows.
struct ControllerInfo {
    Controller controller;
    const char* name;
};
inline constexpr ControllerInfo kControllers[] = {
    {Controller::Player, "Player"},
    {Controller::Computer, "Computer"},
};
inline constexpr int kControllerCount = RowCount(kControllers);

static_assert(RowsFollowTheValues(kControllers, &ControllerInfo::controller),
              "kControllers has one row per controller, in the order of the values");

struct ControlInputs {
    bool turnLeft = false;   // held in this pass
    bool turnRight = false;  // held in this pass
    bool skill = false;      // pressed in this pass: one press fires once
};

// Both sides back to Player and the computer's own generator to its start
// seed. The Vorm select screen calls it when the game starts.
void ResetControls();

// The controller of player 0 or 1; other numbers are ignored (Set) or
// answer Player (Get).
void SetController(int player, Controller controller);
Controller GetController(int player);
bool IsComputer(int player);
// "Player" or "Computer", as the Vorm select screen shows it.
const char* ControllerName(Controller controller);

// How well a Computer side plays. Chosen with the side's controller on the
// Vorm select screen and kept for the run; a new side starts at Normal.
enum class ComputerLevel : std::uint8_t {
    Easy = 0,
    Normal = 1,
    Hard = 2,
};
// The levels are the values below this count; the toggle offers each of them.
constexpr int kComputerLevelCount = 3;

// The level of player 0 or 1's computer (other numbers: ignored / Normal).
void SetComputerLevel(int player, ComputerLevel level);
ComputerLevel GetComputerLevel(int player);
// "Easy", "Normal" or "Hard".
const char* ComputerLevelName(ComputerLevel level);
// Who drives the side, as its toggle on the Vorm select screen shows it:
// "Player", or "Computer: " and the level ("Computer: Hard").
std::string ControllerLabel(int player);

// Starts both computers afresh, as for a new match: they forget what they
// saw and let go of their keys, and their own generators (never the game's)
// are seeded with `seed`, for tools that want matches that differ from one
// another and replay alike.
void SeedComputers(std::uint32_t seed);

// Once per pass, before the heads are steered: each Computer side looks at
// the battle (positions, headings, lengths, lives, pick-ups, blinking,
// buildings, the camera's view) and decides its three inputs for the pass.
// `dt` is the pass's step.
void BeginControlPass(const ComponentManager& components, float dt);

// What `player` (0 or 1) sees of the battle, as the computer looks at it
// (control/computerplayer.h): false when either Vorm is missing.
bool LookAsPlayer(const ComponentManager& components, int player, Sight* sight);

// A Network side's inputs for the next pass: in a network match both sides
// are Network on both machines, and the match gives both games the same two
// inputs before each pass.
void SetNetworkInput(int player, const ControlInputs& inputs);

// What the computer would press for `player`'s side now, from that side's
// own memory and generator, whoever drives the side in the battle: the
// network game takes its own side's input this way when the computer plays
// it, and sends it like a key press. No inputs when a head is missing.
ControlInputs DecideComputerSide(const ComponentManager& components, int player, float dt);

// The three inputs of the head's player for this pass.
ControlInputs ReadControls(const VormHeadComponent& head);
