#pragma once
// What a player's gamepad means to the game.
//
// The pad in slot 0 belongs to player 1 and the one in slot 1 to player 2
// (engine/platpad.h hands out the slots as pads come and go). In a battle a
// pad feeds the same three inputs the keyboard does (playercontrols.h):
// d-pad or left stick left / right turn (held), the south button (A) or the
// right shoulder uses the skill (pressed in this pass). Start pauses and
// resumes as Escape does, when it is let go. A Vorm that is cut gives its
// player's pad a short rumble, a lost life a longer one.

#include "control/playercontrols.h"

// Whether a pad is in that player's slot (player 0 or 1).
bool PadPlaying(int player);

// That player's pad as the three battle inputs; all false without a pad.
ControlInputs ReadPad(int player);

// Escape, or any pad's Start, let go in this pass: the pause key.
bool PauseReleased();

// Rumble on the player's pad, where it has one and it can rumble. A side the
// computer drives gets none: nobody holds its pad. True when the pad took it.
bool RumbleCut(int player);
bool RumbleLifeLost(int player);

// The rumbles: strength 0..1 and length.
constexpr float kCutRumbleStrength = 0.5f;
constexpr unsigned kCutRumbleMs = 120;
constexpr float kLifeRumbleStrength = 1.0f;
constexpr unsigned kLifeRumbleMs = 400;
