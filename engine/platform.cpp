// SDL2 platform layer: window, GL context, events, counter, keys and cursor.
#include "platform.h"

#include <GL/glew.h>
#include <SDL.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <deque>
#include <string>
#include <vector>

#include "mklog.h"
#include "mksystem.h"
#include "platpad.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

SDL_Window* gWindow = nullptr;
SDL_GLContext gContext = nullptr;
bool gWindowExists = false;
bool gStartHidden = false;
bool gFullScreenAllowed = true;

// Key-state bytes in virtual-key numbering, as the events left them, with
// what is needed so that a press let go before input took its snapshot
// still counts: such a key shows as down in that snapshot (and to the live
// query until the next one), then up in the next.
struct KeyBoard {
    unsigned char keys[256];
    bool unseenPress[256];  // went down since the last snapshot
    bool tapped[256];       // and came up again before it
    bool tapShown[256];     // the last snapshot showed a tap as down
};
KeyBoard gReal, gScript;
int gScriptCursorX = 0, gScriptCursorY = 0;
bool gScripted = false;
int gCursorCount = 0;

// The real keyboard and mouse reach the key states through a queue: the pump
// appends what the window received, in order, and each snapshot takes from
// its front as much as the game can tell apart in one step. A change of a
// key or button waits for the next snapshot when the same key already
// changed in this one (a press and its release are seen in two snapshots,
// however quickly they came), and a mouse button going down waits when the
// pointer moved in this snapshot: the mouse collider follows the cursor one
// step late, so the game must see the pointer arrive before the press that
// happens there. Synthetic input (xdotool, remote desktops, touchpad taps)
// delivers a move, a press and a release within one pump.
struct RealInput {
    enum Kind : unsigned char { Key, Pointer, PointerLeft } kind;
    bool down;  // Key: pressed or let go
    int vk;     // Key: its virtual-key number
    int x, y;   // Pointer: client pixels
};
std::deque<RealInput> gRealQueue;
// Beyond this many inputs not yet taken (nothing takes snapshots), the
// oldest is applied at once.
const size_t kRealQueueLimit = 1024;
// The pointer as the queue has brought it so far: where it is in the window,
// or outside it (then asked of the desktop).
int gPointerX = 0, gPointerY = 0;
bool gPointerInWindow = false;

// Virtual counter of the test clock, in nanoseconds.
const uint64_t kTestFrequency = 1000000000ull;
bool gTestClock = false;
uint64_t gTestTicks = 0;
const double kDefaultFrameTime = 1.0 / 60.0;
double gNextFrameTime = kDefaultFrameTime;

std::string gCapturePath;

// The stop signal that arrived (hang-up, interrupt, termination, quit), or 0.
// The handler only sets it; the event pump reads it like a close request.
volatile sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) { gStopSignal = signal; }

// Hang-up, Ctrl+C, kill and Ctrl+\ all end the game the way closing its
// window does, through the normal shutdown, so the log is closed whole. A
// second one of the same kind is not caught: it ends the game at once,
// should the shutdown itself hang.
void CatchStopSignals() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) sigaction(signal, &action, nullptr);
}

int VirtualKeyFromEvent(const SDL_Keysym& key) {
    SDL_Keycode k = key.sym;
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + (k - SDLK_KP_1);
    switch (k) {
        case SDLK_KP_0: return 96;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_PAUSE: return 19;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_ESCAPE: return 27;
        case SDLK_SPACE: return 32;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        case SDLK_PRINTSCREEN: return 44;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_LGUI: return 91;
        case SDLK_RGUI: return 92;
        case SDLK_APPLICATION: return 93;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        case SDLK_NUMLOCKCLEAR: return 144;
        case SDLK_SCROLLLOCK: return 145;
        case SDLK_LSHIFT: return 160;
        case SDLK_RSHIFT: return 161;
        case SDLK_LCTRL: return 162;
        case SDLK_RCTRL: return 163;
        case SDLK_LALT: return 164;
        case SDLK_RALT: return 165;
        case SDLK_SEMICOLON: return 186;
        case SDLK_EQUALS: return 187;
        case SDLK_COMMA: return 188;
        case SDLK_MINUS: return 189;
        case SDLK_PERIOD: return 190;
        case SDLK_SLASH: return 191;
        case SDLK_BACKQUOTE: return 192;
        case SDLK_LEFTBRACKET: return 219;
        case SDLK_BACKSLASH: return 220;
        case SDLK_RIGHTBRACKET: return 221;
        case SDLK_QUOTE: return 222;
        default: return 0;
    }
}

int VirtualKeyFromButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return PLAT_VK_LBUTTON;
        case SDL_BUTTON_RIGHT: return PLAT_VK_RBUTTON;
        case SDL_BUTTON_MIDDLE: return PLAT_VK_MBUTTON;
        case SDL_BUTTON_X1: return 5;
        case SDL_BUTTON_X2: return 6;
        default: return 0;
    }
}

// The generic Shift, Ctrl and Alt codes are down while either side is.
void UpdateGenericModifiers(unsigned char* keys) {
    static const int kSides[3][3] = {{PLAT_VK_SHIFT, PLAT_VK_LSHIFT, PLAT_VK_RSHIFT},
                                     {PLAT_VK_CONTROL, PLAT_VK_LCONTROL, PLAT_VK_RCONTROL},
                                     {PLAT_VK_MENU, PLAT_VK_LMENU, PLAT_VK_RMENU}};
    for (const auto& s : kSides) {
        bool down = ((keys[s[1]] | keys[s[2]]) & 0x80) != 0;
        keys[s[0]] = (unsigned char)((keys[s[0]] & 0x01) | (down ? 0x80 : 0));
    }
}

void SetKeyState(KeyBoard& board, int vk, bool down) {
    vk &= 0xFF;
    if (vk == 0) return;
    unsigned char* keys = board.keys;
    unsigned char& b = keys[vk];
    const bool wasDown = (b & 0x80) != 0;
    if (down && !wasDown) board.unseenPress[vk] = true;
    if (!down && wasDown && board.unseenPress[vk]) board.tapped[vk] = true;
    if (down && !(b & 0x80)) b ^= 0x01;  // toggle bit flips on each press
    b = (unsigned char)((b & 0x01) | (down ? 0x80 : 0));
    if (vk >= PLAT_VK_LSHIFT && vk <= PLAT_VK_RMENU) UpdateGenericModifiers(keys);
}

bool IsMouseButton(int vk) { return vk == PLAT_VK_LBUTTON || vk == PLAT_VK_RBUTTON || vk == PLAT_VK_MBUTTON; }

void ApplyRealInput(const RealInput& in) {
    switch (in.kind) {
        case RealInput::Key: SetKeyState(gReal, in.vk, in.down); break;
        case RealInput::Pointer:
            gPointerX = in.x;
            gPointerY = in.y;
            gPointerInWindow = true;
            break;
        case RealInput::PointerLeft: gPointerInWindow = false; break;
    }
}

void QueueRealInput(const RealInput& in) {
    if (in.kind == RealInput::Key && (in.vk & 0xFF) == 0) return;  // a key the game has no number for
    if (gRealQueue.size() >= kRealQueueLimit) {
        ApplyRealInput(gRealQueue.front());
        gRealQueue.pop_front();
    }
    gRealQueue.push_back(in);
}

// Takes the queued inputs that one snapshot can show (see RealInput).
void TakeRealInput() {
    bool changed[256] = {};
    bool moved = false;
    while (!gRealQueue.empty()) {
        const RealInput& in = gRealQueue.front();
        if (in.kind == RealInput::Key) {
            const int vk = in.vk & 0xFF;
            const bool down = (gReal.keys[vk] & 0x80) != 0;
            if (down != in.down) {
                if (changed[vk] || (in.down && moved && IsMouseButton(vk))) break;
                changed[vk] = true;
            }
        } else if (in.kind == RealInput::Pointer) {
            moved = moved || !gPointerInWindow || in.x != gPointerX || in.y != gPointerY;
        }
        ApplyRealInput(in);
        gRealQueue.pop_front();
    }
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            gWindowExists = false;
            if (gWindow) SDL_HideWindow(gWindow);
            break;
        case SDL_WINDOWEVENT_LEAVE: QueueRealInput(RealInput{RealInput::PointerLeft, false, 0, 0, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: gMKSysAppActive = 1; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: gMKSysAppActive = 0; break;
        default: break;
    }
}

}  // namespace

// ---- window and context -------------------------------------------------------

// Starts SDL video on a real display. When the display does not answer, SDL
// quietly falls back to an off-screen driver with no window and no usable
// OpenGL; that is treated as a failure and the display is asked again, since
// a busy X server may refuse a connection for a moment.
static bool StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    const char* asked = getenv("SDL_VIDEODRIVER");
    // These draw nowhere and have no OpenGL the kit can load its entry points
    // from: say so plainly rather than fail later inside the graphics start.
    if (asked && (!strcmp(asked, "offscreen") || !strcmp(asked, "dummy"))) {
        SDL_SetError(
            "the video driver \"%s\" (SDL_VIDEODRIVER) has no display to draw on; unset SDL_VIDEODRIVER "
            "or set it to x11",
            asked);
        return false;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) SDL_Delay(200);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) continue;
        const char* driver = SDL_GetCurrentVideoDriver();
        bool headless = driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy"));
        if (!headless || (asked && *asked)) return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_SetError("no display answered");
    }
    return false;
}

bool PlatOpenWindow(int width, int height) {
    if (gWindow) return true;
    if (!StartVideo()) {
        MKLog(MK_LOG_ERROR, "SDL: %s", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    int sw = width, sh = height;
    PlatGetScreenSize(&sw, &sh);
    Uint32 flags = SDL_WINDOW_OPENGL | (gStartHidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    gWindow = SDL_CreateWindow("Makora", sw / 2 - width / 2, sh / 2 - height / 2, width, height, flags);
    if (!gWindow) {
        MKLog(MK_LOG_ERROR, "SDL: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    memset(&gReal, 0, sizeof(gReal));
    gRealQueue.clear();
    gPointerInWindow = false;
    gCursorCount = 0;
    gWindowExists = true;
    CatchStopSignals();  // after SDL's start, which catches two of them its own way
    gMKSysAppActive = gStartHidden ? 0 : 1;
    PlatPadStart();
    return true;
}

void PlatCloseWindow() {
    if (!gWindow) return;
    PlatPadStop();
    PlatDestroyGLContext();
    SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
    gWindowExists = false;
    // The video subsystem stays up until the process ends: shutting it down
    // unloads the OpenGL driver, and a window opened again later reuses it.
}

bool PlatWindowExists() { return gWindow && gWindowExists; }
void* PlatGetWindow() { return gWindow; }

void PlatSetWindowTitle(const char* title) {
    if (gWindow) SDL_SetWindowTitle(gWindow, title ? title : "");
}

bool PlatSetWindowIcon(const unsigned char* rgba, int width, int height) {
    if (!gWindow || !rgba || width <= 0 || height <= 0) return false;
    // SDL copies the pixels for the window manager; the surface only borrows them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return false;
    SDL_SetWindowIcon(gWindow, icon);
    SDL_FreeSurface(icon);
    return true;
}

void PlatGetScreenSize(int* width, int* height) {
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    }
}

void PlatSetFullScreen(bool on, int width, int height, int* clientWidth, int* clientHeight) {
    int sw = width, sh = height;
    PlatGetScreenSize(&sw, &sh);
    if (!gWindow) return;
    if (on && gFullScreenAllowed) {
        // The window is first made as large as the screen itself: without a
        // window manager the full-screen request alone leaves the X window at
        // its old size while the picture is scaled to the screen, cut off.
        SDL_SetWindowPosition(gWindow, 0, 0);
        SDL_SetWindowSize(gWindow, sw, sh);
        SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        *clientWidth = sw;
        *clientHeight = sh;
        return;
    }
    SDL_SetWindowFullscreen(gWindow, 0);
    // A window larger than the screen is shrunk, keeping its shape; the
    // picture is scaled with it so nothing is cut off.
    float fit = 1.0f;
    if (sw < width || sh < height) {
        float fx = (float)sw / (float)width, fy = (float)sh / (float)height;
        fit = fx < fy ? fx : fy;
    }
    int w = (int)(width * fit), h = (int)(height * fit);
    SDL_SetWindowSize(gWindow, w, h);
    SDL_SetWindowPosition(gWindow, sw / 2 - w / 2, sh / 2 - h / 2);
    if (!gStartHidden) SDL_ShowWindow(gWindow);
    *clientWidth = w;
    *clientHeight = h;
}

bool PlatGetClientSize(int* width, int* height) {
    if (!gWindow) return false;
    SDL_GL_GetDrawableSize(gWindow, width, height);
    return true;
}

void PlatGetDesktopSize(int* width, int* height) {
    // Every display together, so a window may span them all.
    int right = 0, bottom = 0, left = 0, top = 0;
    const int displays = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        if (r.x < left) left = r.x;
        if (r.y < top) top = r.y;
        if (r.x + r.w > right) right = r.x + r.w;
        if (r.y + r.h > bottom) bottom = r.y + r.h;
    }
    *width = right - left;
    *height = bottom - top;
}

void PlatSetClientSize(int width, int height) {
    if (gWindow) SDL_SetWindowSize(gWindow, width, height);
}

void PlatSetLargestClientSize(int width, int height) {
    if (gWindow) SDL_SetWindowMaximumSize(gWindow, width, height);
}

bool PlatCreateGLContext() {
    if (!gWindow) return false;
    if (!gContext) {
        gContext = SDL_GL_CreateContext(gWindow);
        if (!gContext) {
            MKLog(MK_LOG_ERROR, "SDL: %s", SDL_GetError());
            return false;
        }
    }
    return SDL_GL_MakeCurrent(gWindow, gContext) == 0;
}

void PlatDestroyGLContext() {
    if (!gContext) return;
    SDL_GL_MakeCurrent(gWindow, nullptr);
    SDL_GL_DeleteContext(gContext);
    gContext = nullptr;
}

void PlatSwapBuffers() {
    if (gWindow) SDL_GL_SwapWindow(gWindow);
}

void PlatSetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

void PlatShowErrorBox(const char* title, const char* text) {
    const bool display = SDL_WasInit(SDL_INIT_VIDEO) || getenv("DISPLAY") || getenv("WAYLAND_DISPLAY");
    if (display) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

int PlatStopSignal() { return gStopSignal; }

void PlatPumpEvents() {
    if (gStopSignal) gWindowExists = false;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: gWindowExists = false; break;
            case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!e.key.repeat)
                    QueueRealInput(
                        RealInput{RealInput::Key, e.type == SDL_KEYDOWN, VirtualKeyFromEvent(e.key.keysym), 0, 0});
                break;
            case SDL_MOUSEMOTION:
                QueueRealInput(RealInput{RealInput::Pointer, false, 0, e.motion.x, e.motion.y});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Where the button went down or up, then the button.
                QueueRealInput(RealInput{RealInput::Pointer, false, 0, e.button.x, e.button.y});
                QueueRealInput(RealInput{RealInput::Key, e.type == SDL_MOUSEBUTTONDOWN,
                                         VirtualKeyFromButton(e.button.button), 0, 0});
                break;
            default:
                PlatPadHandleEvent(&e);  // pads come and go, and their buttons and sticks
                break;
        }
    }
}

bool PlatIsFullScreen() {
    return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// ---- counter ---------------------------------------------------------------------

uint64_t PlatGetCounter() { return gTestClock ? gTestTicks : SDL_GetPerformanceCounter(); }

uint64_t PlatGetCounterFrequency() { return gTestClock ? kTestFrequency : SDL_GetPerformanceFrequency(); }

double PlatGetRealSeconds() {
    static const double kSecondsPerTick = 1.0 / (double)SDL_GetPerformanceFrequency();
    return (double)SDL_GetPerformanceCounter() * kSecondsPerTick;
}

void PlatSleep(double seconds) {
    if (gTestClock || !(seconds > 0.0)) return;
    timespec wanted;
    wanted.tv_sec = (time_t)seconds;
    wanted.tv_nsec = (long)((seconds - (double)wanted.tv_sec) * 1e9);
    // A signal may cut the sleep short; the caller reads the counter again.
    nanosleep(&wanted, nullptr);
}

bool PlatIsTestClock() { return gTestClock; }

bool PlatTestClockFinishFrame(uint64_t startTick, double minFrameTime, double* frameTime) {
    if (!gTestClock) return false;
    double length = gNextFrameTime > minFrameTime ? gNextFrameTime : minFrameTime;
    gNextFrameTime = kDefaultFrameTime;
    *frameTime = length;
    gTestTicks = startTick + (uint64_t)(length * (double)kTestFrequency + 0.5);
    return true;
}

// ---- input -------------------------------------------------------------------------

void PlatGetKeyStates(unsigned char states[256]) {
    if (!gScripted) TakeRealInput();
    KeyBoard& board = gScripted ? gScript : gReal;
    memcpy(states, board.keys, 256);
    for (int vk = 0; vk < 256; ++vk) {
        board.tapShown[vk] = board.tapped[vk] && !(board.keys[vk] & 0x80);
        if (board.tapShown[vk]) states[vk] |= 0x80;
        board.tapped[vk] = board.unseenPress[vk] = false;
    }
    UpdateGenericModifiers(states);
}

bool PlatIsKeyHeld(int vk) {
    const KeyBoard& board = gScripted ? gScript : gReal;
    return (board.keys[vk & 0xFF] & 0x80) != 0 || board.tapShown[vk & 0xFF];
}

void PlatGetCursor(int* x, int* y) {
    if (gScripted) {
        *x = gScriptCursorX;
        *y = gScriptCursorY;
        return;
    }
    *x = *y = 0;
    if (!gWindow) return;
    // Over the window: where the window's own events, taken in order with
    // the buttons, left it.
    if (gPointerInWindow) {
        *x = gPointerX;
        *y = gPointerY;
        return;
    }
    // Elsewhere: the global position minus the client origin, so a cursor
    // left of or above the window gives negative values.
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(gWindow, &wx, &wy);
    *x = gx - wx;
    *y = gy - wy;
}

int PlatShowCursor(bool show) {
    gCursorCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(gCursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return gCursorCount;
}

// ---- test seams ----------------------------------------------------------------------

void PlatUseTestClock(bool on) {
    gTestClock = on;
    gNextFrameTime = kDefaultFrameTime;
}

void PlatSetNextFrameTime(double seconds) { gNextFrameTime = seconds; }

void PlatUseScriptedInput(bool on) {
    gScripted = on;
    memset(&gScript, 0, sizeof(gScript));
    gScriptCursorX = gScriptCursorY = 0;
}

bool PlatIsInputScripted() { return gScripted; }

void PlatSetKey(int vk, bool down) { SetKeyState(gScript, vk, down); }

void PlatSetCursor(int x, int y) {
    gScriptCursorX = x;
    gScriptCursorY = y;
}

void PlatRequestCapture(const char* pngPath) { gCapturePath = pngPath ? pngPath : ""; }
void PlatSetWindowHidden(bool hidden) { gStartHidden = hidden; }
void PlatSetFullScreenAllowed(bool allowed) { gFullScreenAllowed = allowed; }

void PlatCaptureIfRequested(int width, int height) {
    if (gCapturePath.empty() || width <= 0 || height <= 0) return;
    std::string path;
    path.swap(gCapturePath);
    std::vector<unsigned char> pixels((size_t)width * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL hands rows bottom first; the file wants the top row first.
    std::vector<unsigned char> flipped(pixels.size());
    size_t row = (size_t)width * 4;
    for (int y = 0; y < height; ++y) memcpy(&flipped[(size_t)y * row], &pixels[(size_t)(height - 1 - y) * row], row);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), (int)row))
        MKLog(MK_LOG_ERROR, "Capture: could not write %s", path.c_str());
}
