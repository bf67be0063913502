// Window, message pump and frame-rate controller of the MK kit.
#pragma once
#include "mkapi.h"

// Platform handles kept only so the call shapes stay the same; the SDL layer
// (platform.h) does the real work and ignores them.
typedef void* MKInstanceHandle;
typedef void* MKWindowHandle;
typedef void* MKWindowProc;

MK_EXTERN_C_BEGIN

// 1 while the window has the input focus, 0 while it does not.
extern MK_API int gMKSysAppActive;

// Opens the window (logical client size width x height), the OpenGL context and
// the shaders, starts the frame-rate controller and sets vertical sync.
// Returns 1 on success, 0 when the graphics could not be started.
MK_API int MKSysInit(MKInstanceHandle instance, int show, int width, int height, int console, uint32_t frameRate,
                     bool vsync, MKWindowProc windowProc);
MK_API void MKSysReset(void);
MK_API void MKSysUpdate(void);
MK_API void MKSysExit(void);
MK_API void MKSysFrameStart(void);
MK_API double MKSysFrameEnd(void);
MK_API MKWindowHandle MKSysGetWindowHandle(void);
MK_API void MKSysSetWindowTitle(const char* title);
// Gives the window the picture in the image file `path` as its icon (task bars
// and window lists show it). Returns 1 when it was set; a file that does not
// load leaves the window without an icon and prints one line saying so.
MK_API int MKSysSetWindowIcon(const char* path);
MK_API int MKSysDoesWindowExist(void);
MK_API void MKToogleFullScreen(bool on);
MK_API int MKGetWindowWidth(void);
MK_API int MKGetWindowHeight(void);
// The picture keeps the logical window's shape in any window or screen: it
// is scaled evenly to the largest size that fits the client area, centred,
// with black bars filling the rest.
// Screen scale: picture pixels per logical pixel, the same on both axes (1 in
// a window of the logical size).
MK_API void MKSysGetScreenScale(float* sx, float* sy);
// Where the picture lies in the client area, in pixels from its top-left corner.
MK_API void MKSysGetPictureRect(int* x, int* y, int* width, int* height);
// The client area's size in pixels.
MK_API void MKSysGetClientSize(int* width, int* height);
// A client pixel (origin top-left, y down) in logical window pixels, through
// the picture's placement; outside the picture the values run past 0 .. W, H.
MK_API void MKSysClientToLogical(int clientX, int clientY, int* x, int* y);

// Render scale control. With it on, the frame end measures how long each
// pass took from its start to the end of its present and lowers the render
// scale (MKGfxSetRenderScale) while passes miss their budget, raising it again
// when there is room. On by default with the real counter, off on the test
// clock: 1 turns it on either way, 0 off (the scale is left where it is),
// -1 back to the default.
MK_API void MKSysSetRenderScaleControl(int mode);
MK_API int MKSysRenderScaleControlOn(void);
// Drops what the control has learned and returns to render scale 1.
MK_API void MKSysResetRenderScaleControl(void);
// The wall time (seconds) of the last pass's drawing work, as the render
// scale control measures it: from its frame start to the end of its present
// (of the buffer swap, a wait for the display's refresh counts 4 ms at most).
MK_API double MKSysGetLastPassTime(void);

MK_API void MKFrameRateControllerInit(uint32_t frameRate);
MK_API void MKFrameRateControllerReset(void);
MK_API void MKFrameRateControllerStart(void);
MK_API double MKFrameRateControllerEnd(void);
MK_API double MKFrameRateControllerGetFrameTime(void);
// Seconds the last frame's wait spent asleep (the rest of the wait spun).
MK_API double MKFrameRateControllerGetLastSleep(void);
MK_API uint32_t MKFrameRateControllerGetFrameCount(void);
MK_API double MKFrameRateControllerGetFrameRate(void);

MK_EXTERN_C_END
