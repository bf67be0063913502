/*
 * Reads each player's pad into control inputs and passes rumble requests to it, with the player
 * number used directly as the pad slot.
 */
#include "control/padcontrols.h"

#include "mk.h"

namespace {

bool Held(int slot, int dpad, int stick) { return MKPadCheckCurr(slot, dpad) != 0 || MKPadCheckCurr(slot, stick) != 0; }

// A pad may be connected in a computer player's slot, so the connection alone does not decide
// whether it shakes.
bool Rumble(int player, float strength, unsigned ms) {
    if (IsComputer(player) || !PadPlaying(player)) return false;
    return MKPadRumble(player, strength, ms) != 0;
}

}  // namespace

bool PadPlaying(int player) { return MKPadConnected(player) != 0; }

ControlInputs ReadPad(int player) {
    ControlInputs in;
    if (!PadPlaying(player)) return in;
    // The d-pad and the stick are joined per side, so d-pad left with stick right sets both turns.
    in.turnLeft = Held(player, MK_PAD_DPAD_LEFT, MK_PAD_STICK_LEFT);
    in.turnRight = Held(player, MK_PAD_DPAD_RIGHT, MK_PAD_STICK_RIGHT);
    // Unlike the held turns, this is true only when a button goes down, so holding A does not
    // repeat the skill.
    in.skill = MKPadCheckTriggered(player, MK_PAD_A) != 0 || MKPadCheckTriggered(player, MK_PAD_RIGHT_SHOULDER) != 0;
    return in;
}

bool PauseReleased() { return MKInputCheckReleased(PLAT_VK_ESCAPE) != 0 || MKPadAnyReleased(MK_PAD_START) != 0; }

bool RumbleCut(int player) { return Rumble(player, kCutRumbleStrength, kCutRumbleMs); }
bool RumbleLifeLost(int player) { return Rumble(player, kLifeRumbleStrength, kLifeRumbleMs); }
