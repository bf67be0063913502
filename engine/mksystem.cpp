// Window life cycle, message pump and the frame-rate controller.
#include "mksystem.h"

#include <math.h>
#include <stdio.h>

#include "mkgraphics.h"
#include "mkinput.h"
#include "mkinternal.h"
#include "mklog.h"
#include "mkpng.h"
#include "mkrenderscale.h"
#include "platform.h"

int gMKSysAppActive = 0;

namespace {

const double kKitVersion = 3.06;

MKInstanceHandle gInstance = nullptr;
bool gFullScreen = false;

// The client area and the picture's place in it.
int gClientW = 0, gClientH = 0;
float gScale = 1.0f;
int gPictureX = 0, gPictureY = 0, gPictureW = 0, gPictureH = 0;

// Frame-rate controller.
double gConfiguredRate = 0.0;
double gFrameRate = 0.0;
double gMinFrameTime = 0.0;
double gFrameTime = 0.0;
uint32_t gFrameCount = 0;
double gSecondsPerTick = 0.0;
uint64_t gStartTick = 0;
uint64_t gEndTick = 0;

// The frame wait sleeps until this long before the frame's end and spins on
// the counter for the rest: a sleep may wake late, a spin never does. The
// margin follows how late the recent sleeps woke.
const double kSpinMarginMin = 0.001, kSpinMarginMax = 0.0025;
double gSpinMargin = kSpinMarginMin;
double gLateWakes[32] = {};
unsigned gLateWakeCount = 0;
double gLastSleep = 0.0;  // seconds the last frame's wait slept

// The render scale control and the pass it measures.
MKRenderScaleControl gScaleControl;
int gScaleControlMode = -1;
double gPassStart = 0.0;
double gLastPassTime = 0.0;
const double kSwapCounted = 0.004;

}  // namespace

// ---- the picture's placement ------------------------------------------------------

// Fits the logical W x H picture evenly into a client area of width x height.
static void PlacePicture(int width, int height) {
    const int w = MKGetWindowWidth(), h = MKGetWindowHeight();
    gClientW = width;
    gClientH = height;
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) {
        gScale = 1.0f;
        gPictureX = gPictureY = 0;
        gPictureW = w;
        gPictureH = h;
        return;
    }
    const float sx = (float)width / (float)w, sy = (float)height / (float)h;
    gScale = sx < sy ? sx : sy;
    // The axis that decides the scale is filled exactly; the other is
    // rounded to whole pixels.
    gPictureW = sx <= sy ? width : (int)lroundf((float)w * gScale);
    gPictureH = sx <= sy ? (int)lroundf((float)h * gScale) : height;
    if (gPictureW > width) gPictureW = width;
    if (gPictureH > height) gPictureH = height;
    if (gPictureW < 1) gPictureW = 1;
    if (gPictureH < 1) gPictureH = 1;
    gPictureX = (width - gPictureW) / 2;
    gPictureY = (height - gPictureH) / 2;
}

void MKSysGetScreenScale(float* sx, float* sy) {
    *sx = gScale;
    *sy = gScale;
}

void MKSysGetPictureRect(int* x, int* y, int* width, int* height) {
    *x = gPictureX;
    *y = gPictureY;
    *width = gPictureW;
    *height = gPictureH;
}

void MKSysGetClientSize(int* width, int* height) {
    *width = gClientW;
    *height = gClientH;
}

void MKSysClientToLogical(int clientX, int clientY, int* x, int* y) {
    // Rounded down, so that each logical pixel owns the client pixels that show it.
    *x = (int)floorf((float)(clientX - gPictureX) / gScale);
    *y = (int)floorf((float)(clientY - gPictureY) / gScale);
}

// Places the picture anew when the client area changed size. A window grown
// from outside past the desktop (and past the logical size) is brought back
// to it: the GL driver keeps a buffer as large as the window, and nothing
// beyond the desktop is seen.
static void LargestClientSize(int* width, int* height) {
    PlatGetDesktopSize(width, height);
    if (*width < MKGetWindowWidth()) *width = MKGetWindowWidth();
    if (*height < MKGetWindowHeight()) *height = MKGetWindowHeight();
}

static void FollowTheClientArea() {
    int width = 0, height = 0;
    if (!PlatGetClientSize(&width, &height) || width <= 0 || height <= 0) return;
    if (width == gClientW && height == gClientH) return;
    int maxW = 0, maxH = 0;
    LargestClientSize(&maxW, &maxH);
    if (width > maxW || height > maxH) {
        width = width > maxW ? maxW : width;
        height = height > maxH ? maxH : height;
        PlatSetClientSize(width, height);
    }
    PlacePicture(width, height);
}

int MKSysInit(MKInstanceHandle instance, int /*show*/, int width, int height, int /*console*/, uint32_t frameRate,
              bool vsync, MKWindowProc /*windowProc*/) {
    gInstance = instance;
    printf("Makora version: %2.2f\n\n", kKitVersion);
    gFullScreen = false;
    if (!PlatOpenWindow(width, height) || !PlatWindowExists()) {
        MKLog(MK_LOG_ERROR, "Window: no %d x %d window could be opened", width, height);
        return 0;
    }
    if (!MKGfxInit(width, height)) {
        MKLog(MK_LOG_ERROR, "Window: the window has no OpenGL 2.0 drawing context");
        return 0;
    }
    PlacePicture(width, height);
    int maxW = 0, maxH = 0;
    LargestClientSize(&maxW, &maxH);
    PlatSetLargestClientSize(maxW, maxH);
    FollowTheClientArea();
    MKFrameRateControllerInit(frameRate);
    SetVSync(vsync);
    return 1;
}

void MKSysReset(void) {
    MKFrameRateControllerReset();
    MKInputReset();
}

void MKSysUpdate(void) {
    PlatPumpEvents();
    FollowTheClientArea();
}

void MKSysExit(void) {
    MKGfxExit();
    PlatCloseWindow();
    gInstance = nullptr;
}

void MKSysFrameStart(void) {
    gPassStart = PlatGetRealSeconds();
    MKFrameRateControllerStart();
    MKGfxStart();
}

double MKSysFrameEnd(void) {
    MKGfxEnd();
    // The pass's drawing work: from its start until the GL finished the
    // frame, and the buffer swap. With vertical sync the swap also waits for
    // the display, which is no drawing work: it counts up to a few ms only.
    const MKGfxPresentTimes& present = MKGfxLastPresentTimes();
    const double swap = present.swapped - present.finished;
    gLastPassTime = present.finished - gPassStart + (swap < kSwapCounted ? swap : kSwapCounted);
    if (MKSysRenderScaleControlOn()) {
        gScaleControl.Feed(present.swapped, gLastPassTime);
        MKGfxSetRenderScale(gScaleControl.Scale());
    }
    MKSysUpdate();
    return MKFrameRateControllerEnd();
}

void MKSysSetRenderScaleControl(int mode) { gScaleControlMode = mode < 0 ? -1 : mode ? 1 : 0; }

int MKSysRenderScaleControlOn(void) {
    return gScaleControlMode == 1 || (gScaleControlMode < 0 && !PlatIsTestClock()) ? 1 : 0;
}

void MKSysResetRenderScaleControl(void) {
    gScaleControl.Reset();
    MKGfxSetRenderScale(1.0f);
}

double MKSysGetLastPassTime(void) { return gLastPassTime; }

MKWindowHandle MKSysGetWindowHandle(void) { return PlatGetWindow(); }
void MKSysSetWindowTitle(const char* title) { PlatSetWindowTitle(title); }

int MKSysSetWindowIcon(const char* path) {
    // The icon is a picture file like any other: decoded by the PNG reader, and
    // kept small (task bars show a few dozen pixels).
    MKPngImage image;
    std::string why = "is missing";
    if (!path || !MKPngDecodeFile(path, 1024, &image, &why)) {
        MKLog(MK_LOG_WARNING, "Window icon: %s %s; the window has no icon", path ? path : "(none)", why.c_str());
        return 0;
    }
    return PlatSetWindowIcon(image.pixels.data(), image.width, image.height) ? 1 : 0;
}

int MKSysDoesWindowExist(void) { return PlatWindowExists() ? 1 : 0; }

void MKToogleFullScreen(bool on) {
    gFullScreen = on;
    int width = gClientW, height = gClientH;
    PlatSetFullScreen(on, MKGetWindowWidth(), MKGetWindowHeight(), &width, &height);
    PlacePicture(width, height);
}

// ---- frame-rate controller ---------------------------------------------------------

static double MinFrameTimeFor(double rate) { return rate == 0.0 ? 0.0 : 1.0 / rate; }

void MKFrameRateControllerInit(uint32_t frameRate) {
    gFrameCount = 0;
    gConfiguredRate = (double)frameRate;
    gFrameRate = gConfiguredRate;
    gMinFrameTime = gFrameTime = MinFrameTimeFor(gConfiguredRate);
    gStartTick = PlatGetCounter();
}

void MKFrameRateControllerReset(void) {
    gFrameCount = 0;
    gFrameRate = gConfiguredRate;
    gMinFrameTime = gFrameTime = MinFrameTimeFor(gConfiguredRate);
}

void MKFrameRateControllerStart(void) {
    gSecondsPerTick = 1.0 / (double)PlatGetCounterFrequency();
    gStartTick = PlatGetCounter();
}

// Sleeps for most of `remaining` seconds, leaving the spin margin, and
// learns from how late it woke.
static void SleepMostOf(double remaining) {
    const double asked = remaining - gSpinMargin;
    if (asked <= 0.0) return;
    const double before = PlatGetRealSeconds();
    PlatSleep(asked);
    const double slept = PlatGetRealSeconds() - before;
    gLastSleep += slept;
    double late = slept - asked;
    if (late < 0.0) late = 0.0;
    gLateWakes[gLateWakeCount++ % (sizeof gLateWakes / sizeof gLateWakes[0])] = late;
    // The margin covers the latest wake of the recent sleeps, within bounds.
    double latest = 0.0;
    for (double l : gLateWakes) latest = l > latest ? l : latest;
    double margin = latest + 0.0003;
    gSpinMargin = margin < kSpinMarginMin ? kSpinMarginMin : margin > kSpinMarginMax ? kSpinMarginMax : margin;
}

double MKFrameRateControllerEnd(void) {
    // The wait sleeps for the bulk of what is left of the frame and spins on
    // the counter for the last part, so frames keep their exact length
    // without holding a processor for the whole wait. It never ends before
    // the minimum frame time. The test clock jumps straight to the end of the
    // frame instead.
    double virtualTime = 0.0;
    gLastSleep = 0.0;
    if (PlatTestClockFinishFrame(gStartTick, gMinFrameTime, &virtualTime)) {
        gEndTick = PlatGetCounter();
        gFrameTime = virtualTime;
    } else {
        for (;;) {
            gEndTick = PlatGetCounter();
            gFrameTime = (double)(gEndTick - gStartTick) * gSecondsPerTick;
            if (gFrameTime >= gMinFrameTime) break;
            const double remaining = gMinFrameTime - gFrameTime;
            if (remaining > gSpinMargin) SleepMostOf(remaining);
        }
    }
    ++gFrameCount;
    gFrameRate = 1.0 / gFrameTime;
    return gFrameRate;
}

double MKFrameRateControllerGetFrameTime(void) { return gFrameTime; }
double MKFrameRateControllerGetLastSleep(void) { return gLastSleep; }
uint32_t MKFrameRateControllerGetFrameCount(void) { return gFrameCount; }
double MKFrameRateControllerGetFrameRate(void) { return gFrameRate; }
