// Keyboard, mouse-button and cursor snapshots of the MK kit.
// Key codes are the Windows virtual-key numbers (see platform.h).
#pragma once
#include "mkapi.h"

MK_EXTERN_C_BEGIN

MK_API int MKInputInit(void);
MK_API void MKInputReset(void);
MK_API void MKInputUpdate(void);
// Codes above 255 are folded to their low 8 bits.
MK_API int MKInputCheckCurr(unsigned key);
MK_API int MKInputCheckPrev(unsigned key);
MK_API int MKInputCheckTriggered(unsigned key);
MK_API int MKInputCheckReleased(unsigned key);
// Cursor in logical window pixels, origin top-left, y downward.
MK_API void MKInputGetCursorPosition(int* x, int* y);
MK_API void MKInputGetCursorPositionDelta(int* dx, int* dy);
// Shows (non-zero) or hides the cursor; returns the new display count
// (the cursor is visible while it is 0 or more).
MK_API int MKInputShowCursor(int show);
MK_API void MKInputExit(void);

MK_EXTERN_C_END
