// Gamepads on our SDL2 platform layer: SDL's game controller interface over
// its controller mapping database, hot-plugged at any time.
//
// Pads sit in slots, one per player: the first pad plugged in takes slot 0
// (player 1), the second slot 1 (player 2); a pad arriving takes the lowest
// free slot, and one plugged in while both slots are taken waits until a slot
// frees. A removed pad frees its slot at once.
//
// Each slot keeps its buttons as bits (MKPadButton numbering, mkpad.h), as the
// events left them, with the left stick folded into four more bits past its
// dead zone. Like the key-state array, a bit pressed and let go again before
// input took its snapshot still shows as down in that snapshot (and to the
// live query until the next one), and up in the next.
#pragma once
#include <stdint.h>

#define PLAT_PAD_SLOTS 2

// The left stick counts as pushed past this fraction of full scale, and as let
// go again below the release fraction (so a stick held near the edge does not
// flicker on and off).
#define PLAT_PAD_STICK_PRESS 0.35f
#define PLAT_PAD_STICK_RELEASE 0.25f

// Starts SDL's game controller support and takes the pads already plugged in.
// Without it (no joystick support) the game goes on without pads, with one
// line saying so. Called when the window opens; safe to call again.
void PlatPadStart();
// Lets every pad go and empties the slots (the subsystem stays up, as video
// does, so pads plugged in stay known to SDL for a window opened later).
void PlatPadStop();
// The pump hands every SDL event here; pad events are handled, others ignored.
void PlatPadHandleEvent(const void* sdlEvent);

// Per slot: the button bits for the snapshot (see above), and a serial that
// changes whenever a different pad (or none) is in the slot.
void PlatPadGetStates(uint32_t states[PLAT_PAD_SLOTS], uint32_t serials[PLAT_PAD_SLOTS]);
// Live state of one bit, not the snapshot.
bool PlatPadIsHeld(int slot, int button);
bool PlatPadConnected(int slot);
// The SDL name of the pad in the slot, or null.
const char* PlatPadName(int slot);
// Asks the pad in the slot to rumble (strengths 0..1 for the low- and
// high-frequency motors) for `ms` milliseconds. True when the pad took the
// request; false when there is no pad or it cannot rumble.
bool PlatPadRumble(int slot, float low, float high, uint32_t ms);
