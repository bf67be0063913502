// Per-update gamepad snapshots.
#include "mkpad.h"

#include <string.h>

#include "platpad.h"

// MKPadUpdate copies the platform layer's button masks into a current and a previous set, and the
// button queries only compare bits of those two sets. A press or release therefore shows until the
// next update replaces the sets. Rumble bypasses the snapshots and goes straight to the platform
// layer.
static_assert(MK_PAD_SLOTS == PLAT_PAD_SLOTS, "one pad slot per player in both layers");

namespace {

uint32_t gCurr[MK_PAD_SLOTS];
uint32_t gPrev[MK_PAD_SLOTS];
uint32_t gSerial[MK_PAD_SLOTS];
bool gConnected[MK_PAD_SLOTS];

bool ValidSlot(int slot) { return slot >= 0 && slot < MK_PAD_SLOTS; }

// The range check keeps the shift within 32 bits; a bad slot or button reads as up in both sets,
// so it is neither triggered nor released.
bool Down(const uint32_t* states, int slot, int button) {
    return ValidSlot(slot) && button >= 0 && button < 32 && (states[slot] & (1u << button)) != 0;
}

}  // namespace

// Serials and connection flags stay, so a button held across a reset counts as triggered again at
// the next update.
void MKPadReset(void) {
    memset(gCurr, 0, sizeof(gCurr));
    memset(gPrev, 0, sizeof(gPrev));
}

void MKPadUpdate(void) {
    uint32_t states[MK_PAD_SLOTS];
    uint32_t serials[MK_PAD_SLOTS];
    PlatPadGetStates(states, serials);
    for (int i = 0; i < MK_PAD_SLOTS; ++i) {
        // Another pad (or none) in the slot: what the old one held is not let
        // go by the new one, so nothing counts as released.
        gPrev[i] = serials[i] == gSerial[i] ? gCurr[i] : 0;
        gCurr[i] = states[i];
        gSerial[i] = serials[i];
        gConnected[i] = PlatPadConnected(i);
    }
}

int MKPadConnected(int slot) { return ValidSlot(slot) && gConnected[slot] ? 1 : 0; }
int MKPadCheckCurr(int slot, int button) { return Down(gCurr, slot, button) ? 1 : 0; }
int MKPadCheckPrev(int slot, int button) { return Down(gPrev, slot, button) ? 1 : 0; }

int MKPadCheckTriggered(int slot, int button) {
    return (Down(gCurr, slot, button) && !Down(gPrev, slot, button)) ? 1 : 0;
}

int MKPadCheckReleased(int slot, int button) {
    return (!Down(gCurr, slot, button) && Down(gPrev, slot, button)) ? 1 : 0;
}

int MKPadAnyReleased(int button) {
    for (int i = 0; i < MK_PAD_SLOTS; ++i)
        if (MKPadCheckReleased(i, button)) return 1;
    return 0;
}

int MKPadRumble(int slot, float strength, unsigned ms) { return PlatPadRumble(slot, strength, strength, ms) ? 1 : 0; }
