// Window life cycle, message pump and the frame-rate controller.
#include "mksystem.h"

#include <stdio.h>

#include "mkgraphics.h"
#include "mkinput.h"
#include "mkinternal.h"
#include "mklog.h"
#include "mkpng.h"
#include "platform.h"

int gMKSysAppActive = 0;

namespace {

const double kKitVersion = 3.06;

MKInstanceHandle gInstance = nullptr;
bool gFullScreen = false;
float gScaleX = 1.0f, gScaleY = 1.0f;

// Frame-rate controller.
double gConfiguredRate = 0.0;
double gFrameRate = 0.0;
double gMinFrameTime = 0.0;
double gFrameTime = 0.0;
uint32_t gFrameCount = 0;
double gSecondsPerTick = 0.0;
uint64_t gStartTick = 0;
uint64_t gEndTick = 0;

}  // namespace

int MKSysInit(MKInstanceHandle instance, int /*show*/, int width, int height, int /*console*/, uint32_t frameRate,
              bool vsync, MKWindowProc /*windowProc*/) {
    gInstance = instance;
    printf("Makora version: %2.2f\n\n", kKitVersion);
    gScaleX = gScaleY = 1.0f;
    gFullScreen = false;
    if (!PlatOpenWindow(width, height) || !PlatWindowExists()) {
        MKLog(MK_LOG_ERROR, "Window: no %d x %d window could be opened", width, height);
        return 0;
    }
    if (!MKGfxInit(width, height)) {
        MKLog(MK_LOG_ERROR, "Window: the window has no OpenGL 2.0 drawing context");
        return 0;
    }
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
    // A window resized from outside (no window manager, or a tiling one) keeps
    // its logical size: the picture is scaled to the new client area, and the
    // cursor with it, as in full screen. Full screen keeps the screen's scale.
    int width = 0, height = 0;
    if (PlatTakeWindowResize(&width, &height) && !PlatIsFullScreen() && width > 0 && height > 0 &&
        MKGetWindowWidth() > 0 && MKGetWindowHeight() > 0) {
        gScaleX = (float)width / (float)MKGetWindowWidth();
        gScaleY = (float)height / (float)MKGetWindowHeight();
    }
}

void MKSysExit(void) {
    MKGfxExit();
    PlatCloseWindow();
    gInstance = nullptr;
}

void MKSysFrameStart(void) {
    MKFrameRateControllerStart();
    MKGfxStart();
}

double MKSysFrameEnd(void) {
    MKGfxEnd();
    MKSysUpdate();
    return MKFrameRateControllerEnd();
}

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
    PlatSetFullScreen(on, MKGetWindowWidth(), MKGetWindowHeight(), &gScaleX, &gScaleY);
}

void MKSysGetScreenScale(float* sx, float* sy) {
    *sx = gScaleX;
    *sy = gScaleY;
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

double MKFrameRateControllerEnd(void) {
    // Frame pacing is a busy wait on the counter, for exact frame lengths.
    // The test clock jumps straight to the end of the frame instead.
    double virtualTime = 0.0;
    if (PlatTestClockFinishFrame(gStartTick, gMinFrameTime, &virtualTime)) {
        gEndTick = PlatGetCounter();
        gFrameTime = virtualTime;
    } else {
        do {
            gEndTick = PlatGetCounter();
            gFrameTime = (double)(gEndTick - gStartTick) * gSecondsPerTick;
        } while (gFrameTime < gMinFrameTime);
    }
    ++gFrameCount;
    gFrameRate = 1.0 / gFrameTime;
    return gFrameRate;
}

double MKFrameRateControllerGetFrameTime(void) { return gFrameTime; }
uint32_t MKFrameRateControllerGetFrameCount(void) { return gFrameCount; }
double MKFrameRateControllerGetFrameRate(void) { return gFrameRate; }
