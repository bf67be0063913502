// Our thin platform layer over SDL2: the window and OpenGL context, the event
// pump, the high-resolution counter, the virtual-key state array and the
// cursor. The kit (mk*.cpp) is built on it, and the game takes its key codes
// (PLAT_VK_*) from here; the test seams at the bottom are called only from
// tests and tools.
#pragma once
#include <stdint.h>

#include <string>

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
// (shrunk to fit a smaller screen, keeping its shape). Writes the size of the
// client area it asked for.
void PlatSetFullScreen(bool on, int width, int height, int* clientWidth, int* clientHeight);
bool PlatCreateGLContext();  // OpenGL 2.0+ compatibility context, made current
void PlatDestroyGLContext();
void PlatSwapBuffers();
void PlatSetSwapInterval(int interval);
// Dispatches every pending event without blocking. After a stop signal
// (hang-up, interrupt, termination, quit; caught from the window's opening
// on) the window reads as closed, so the game shuts down as on a close.
void PlatPumpEvents();
// The stop signal that arrived, or 0.
int PlatStopSignal();
// The size in pixels of what OpenGL draws to: the window's client area as it
// is now (resized from outside, or by a full-screen switch). False without a window.
bool PlatGetClientSize(int* width, int* height);
// Resizes the client area (a window grown from outside past what the game
// will draw to is brought back).
void PlatSetClientSize(int width, int height);
// Asks the window manager to keep the client area within width x height.
void PlatSetLargestClientSize(int width, int height);
// The size of the desktop: the box around every display (0 x 0 without video).
void PlatGetDesktopSize(int* width, int* height);
// True while the window is in full screen (not merely asked to be).
bool PlatIsFullScreen();
// A modal error box with an OK button and no owner window, when there is a
// display to show it on; returns once it is closed (at once without one).
void PlatShowErrorBox(const char* title, const char* text);

// ---- counter ------------------------------------------------------------
uint64_t PlatGetCounter();
uint64_t PlatGetCounterFrequency();
// Seconds on the real monotonic counter, whether or not the test clock is on
// (for measuring how long work really took).
double PlatGetRealSeconds();
// Sleeps for about `seconds` (the system may wake the thread a little late,
// never early). With the test clock on it returns at once.
void PlatSleep(double seconds);
bool PlatIsTestClock();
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

// Typed text, for a text field: while on, the characters typed (as the
// keyboard layout makes them, UTF-8) are gathered, at most 256 bytes until
// taken; off drops them. Take hands them over and empties the store.
void PlatSetTextInput(bool on);
std::string PlatTakeTypedText();
// The clipboard's text ("" when empty or unavailable).
std::string PlatClipboardText();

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
// Text as if typed (gathered only while text input is on).
void PlatTypeText(const char* text);
// The next MKGfxEnd writes the back buffer to this PNG (top row first).
void PlatRequestCapture(const char* pngPath);
// Must be called before MKSysInit: create the window hidden, and/or make
// full-screen requests keep the centred window (scale stays 1).
void PlatSetWindowHidden(bool hidden);
void PlatSetFullScreenAllowed(bool allowed);
// Writes any pending capture; called by MKGfxEnd before the swap.
void PlatCaptureIfRequested(int width, int height);
