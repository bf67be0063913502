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
// Screen scale: screen size / logical size in full screen, 1 and 1 in a window.
MK_API void MKSysGetScreenScale(float* sx, float* sy);

MK_API void MKFrameRateControllerInit(uint32_t frameRate);
MK_API void MKFrameRateControllerReset(void);
MK_API void MKFrameRateControllerStart(void);
MK_API double MKFrameRateControllerEnd(void);
MK_API double MKFrameRateControllerGetFrameTime(void);
MK_API uint32_t MKFrameRateControllerGetFrameCount(void);
MK_API double MKFrameRateControllerGetFrameRate(void);

MK_EXTERN_C_END
