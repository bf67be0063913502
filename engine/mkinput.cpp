// Per-frame keyboard, mouse-button and cursor snapshots.
#include "mkinput.h"

#include <string.h>

#include "mkpad.h"
#include "mksystem.h"
#include "platform.h"

namespace {

unsigned char gCurr[256];
unsigned char gPrev[256];
int gCursorX = 0, gCursorY = 0;
int gDeltaX = 0, gDeltaY = 0;

bool Down(const unsigned char* keys, unsigned key) { return (keys[key & 0xFF] & 0x80) != 0; }

}  // namespace

int MKInputInit(void) { return 1; }

void MKInputReset(void) {
    memset(gCurr, 0, sizeof(gCurr));
    memset(gPrev, 0, sizeof(gPrev));
    gCursorX = gCursorY = gDeltaX = gDeltaY = 0;
    MKPadReset();
}

void MKInputUpdate(void) {
    memcpy(gPrev, gCurr, sizeof(gCurr));
    PlatGetKeyStates(gCurr);
    MKPadUpdate();  // the pads' snapshot in the same update as the keys'
    int x = 0, y = 0;
    PlatGetCursor(&x, &y);
    gDeltaX = x - gCursorX;
    gDeltaY = y - gCursorY;
    gCursorX = x;
    gCursorY = y;
}

int MKInputCheckCurr(unsigned key) { return Down(gCurr, key) ? 1 : 0; }
int MKInputCheckPrev(unsigned key) { return Down(gPrev, key) ? 1 : 0; }
int MKInputCheckTriggered(unsigned key) { return (Down(gCurr, key) && !Down(gPrev, key)) ? 1 : 0; }
int MKInputCheckReleased(unsigned key) { return (!Down(gCurr, key) && Down(gPrev, key)) ? 1 : 0; }

// Client pixels to logical window pixels, through the picture's placement
// (its offset inside black bars, and its scale).
void MKInputGetCursorPosition(int* x, int* y) { MKSysClientToLogical(gCursorX, gCursorY, x, y); }

void MKInputGetCursorPositionDelta(int* dx, int* dy) {
    float sx = 1.0f, sy = 1.0f;
    MKSysGetScreenScale(&sx, &sy);
    *dx = (int)((float)gDeltaX / sx);
    *dy = (int)((float)gDeltaY / sy);
}
int MKInputShowCursor(int show) { return PlatShowCursor(show != 0); }
void MKInputExit(void) {}
