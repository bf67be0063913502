// Gamepad snapshots of the MK kit, taken with the key snapshots in
// MKInputUpdate: per slot (0 = player 1, 1 = player 2) the buttons now and in
// the previous update, so that a button can be asked whether it is down,
// was down, has just been pressed (triggered) or has just been let go
// (released), as keys are. A button pressed and let go between two updates
// still counts once: down in the next update, up in the one after.
#pragma once
#include "mkapi.h"

MK_EXTERN_C_BEGIN

#define MK_PAD_SLOTS 2

// Button numbers: the pad's buttons as SDL's game controller names them,
// then the left stick pushed past its dead zone in each direction.
enum MKPadButton {
    MK_PAD_A = 0,  // the south face button
    MK_PAD_B = 1,  // east
    MK_PAD_X = 2,  // west
    MK_PAD_Y = 3,  // north
    MK_PAD_BACK = 4,
    MK_PAD_GUIDE = 5,
    MK_PAD_START = 6,
    MK_PAD_LEFT_STICK_CLICK = 7,
    MK_PAD_RIGHT_STICK_CLICK = 8,
    MK_PAD_LEFT_SHOULDER = 9,
    MK_PAD_RIGHT_SHOULDER = 10,
    MK_PAD_DPAD_UP = 11,
    MK_PAD_DPAD_DOWN = 12,
    MK_PAD_DPAD_LEFT = 13,
    MK_PAD_DPAD_RIGHT = 14,
    MK_PAD_STICK_LEFT = 16,
    MK_PAD_STICK_RIGHT = 17,
    MK_PAD_STICK_UP = 18,
    MK_PAD_STICK_DOWN = 19
};

// Called by MKInputUpdate and MKInputReset.
MK_API void MKPadUpdate(void);
MK_API void MKPadReset(void);

// 1 while a pad is in the slot (as of the last update), else 0.
MK_API int MKPadConnected(int slot);
// Button state in the last update; 0 for a slot without a pad, an unknown
// slot or an unknown button. A pad newly in a slot has no previous state, so
// a button it holds counts as triggered once and never as released.
MK_API int MKPadCheckCurr(int slot, int button);
MK_API int MKPadCheckPrev(int slot, int button);
MK_API int MKPadCheckTriggered(int slot, int button);
MK_API int MKPadCheckReleased(int slot, int button);
// 1 when the button was released in the last update on any pad.
MK_API int MKPadAnyReleased(int button);
// Asks the slot's pad to rumble at strength 0..1 for `ms` milliseconds;
// returns 1 when the pad took the request, 0 without a pad or rumble motors.
MK_API int MKPadRumble(int slot, float strength, unsigned ms);

MK_EXTERN_C_END
