// Our thin platform layer over SDL2: the window and OpenGL context, the event
// pump, the high-resolution counter, the virtual-key state array and the
// cursor. The kit (mk*.cpp) is its only user in the game; the test seams at the
// bottom are called only from tests and tools.
#pragma once
#include <stdint.h>

// Windows virtual-key numbers used for the key-state array (bit 7 = down).
enum PlatKey {
    PLAT_VK_LBUTTON = 1,
    PLAT_VK_RBUTTON = 2,
    PLAT_VK_MBUTTON = 4,
    PLAT_VK_BACK = 8,
    PLAT_VK_TAB = 9,
    PLAT_VK_RETURN = 13,
    PLAT_VK_SHIFT = 16,
    PLAT_VK_CONTROL = 17,
    PLAT_VK_MENU = 18,
    PLAT_VK_ESCAPE = 27,
    PLAT_VK_SPACE = 32,
    PLAT_VK_PRIOR = 33,
    PLAT_VK_NEXT = 34,
    PLAT_VK_END = 35,
    PLAT_VK_HOME = 36,
    PLAT_VK_LEFT = 37,
    PLAT_VK_UP = 38,
    PLAT_VK_RIGHT = 39,
    PLAT_VK_DOWN = 40,
    PLAT_VK_INSERT = 45,
    PLAT_VK_DELETE = 46,
    PLAT_VK_0 = 48,
    PLAT_VK_A = 65,
    PLAT_VK_NUMPAD0 = 96,
    PLAT_VK_F1 = 112,
    PLAT_VK_D = 68,
    PLAT_VK_S = 83,
    PLAT_VK_V = 86,
    PLAT_VK_W = 87,  // the letters the game binds
    PLAT_VK_LSHIFT = 160,
    PLAT_VK_RSHIFT = 161,
    PLAT_VK_LCONTROL = 162,
    PLAT_VK_RCONTROL = 163,
    PLAT_VK_LMENU = 164,
    PLAT_VK_RMENU = 165
};

// ---- window and context -------------------------------------------------
// Opens the window with a client area of width x height centred on the screen.
bool PlatOpenWindow(int width, int height);
void PlatCloseWindow();
bool PlatWindowExists();
void* PlatGetWindow();  // the SDL_Window*
void PlatSetWindowTitle(const char* title);
// The window's icon from width x height RGBA pixels (top row first). False
// when there is no window or SDL refuses the picture.
bool PlatSetWindowIcon(const unsigned char* rgba, int width, int height);
void PlatGetScreenSize(int* width, int* height);
// Full screen covering the screen, or a centred window of width x height
// (shrunk to fit a smaller screen). Writes the resulting screen scale.
void PlatSetFullScreen(bool on, int width, int height, float* sx, float* sy);
bool PlatCreateGLContext();  // OpenGL 2.0+ compatibility context, made current
void PlatDestroyGLContext();
void PlatSwapBuffers();
void PlatSetSwapInterval(int interval);
// Dispatches every pending event without blocking.
void PlatPumpEvents();
// True once after the window's client area changed size (resized from
// outside, or by a full-screen switch), with the new size.
bool PlatTakeWindowResize(int* width, int* height);
// True while the window is in full screen (not merely asked to be).
bool PlatIsFullScreen();
// A modal error box with an OK button and no owner window, when there is a
// display to show it on; returns once it is closed (at once without one).
void PlatShowErrorBox(const char* title, const char* text);

// ---- counter ------------------------------------------------------------
uint64_t PlatGetCounter();
uint64_t PlatGetCounterFrequency();
// Called by the frame-rate controller: with the test clock on, moves the
// virtual counter to the end of the current frame, stores the frame's exact
// length in *frameTime and returns true.
bool PlatTestClockFinishFrame(uint64_t startTick, double minFrameTime, double* frameTime);

// ---- input --------------------------------------------------------------
// The key states for a new snapshot. Real input is taken from what the pump
// queued, one change of each key per snapshot, and a mouse button goes down
// only in the snapshot after the pointer got there; the cursor below is the
// one that goes with these states.
void PlatGetKeyStates(unsigned char states[256]);
bool PlatIsKeyHeld(int vk);          // as of the last snapshot, including a tap it showed
void PlatGetCursor(int* x, int* y);  // client pixels (physical)
int PlatShowCursor(bool show);       // returns the display count

// ---- test seams (never used by the game binary) -----------------------------
// Virtual counter: every frame takes exactly max(next frame time, minimum frame
// time) with no real waiting.
void PlatUseTestClock(bool on);
// Length of the next frame only; later frames go back to 1/60 s.
void PlatSetNextFrameTime(double seconds);
// Ignore real keyboard and mouse; the state set here is what input sees.
void PlatUseScriptedInput(bool on);
bool PlatIsInputScripted();
void PlatSetKey(int vk, bool down);
void PlatSetCursor(int x, int y);
// The next MKGfxEnd writes the back buffer to this PNG (top row first).
void PlatRequestCapture(const char* pngPath);
// Must be called before MKSysInit: create the window hidden, and/or make
// full-screen requests keep the centred window (scale stays 1).
void PlatSetWindowHidden(bool hidden);
void PlatSetFullScreenAllowed(bool allowed);
// Writes any pending capture; called by MKGfxEnd before the swap.
void PlatCaptureIfRequested(int width, int height);
