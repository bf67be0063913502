// OpenGL graphics core of the MK kit: the two shader programs, render and
// blend modes, camera, per-draw uniforms, presentation and error reports.
#pragma once
#include "mkmath.h"

#define MK_RENDER_MODE_NONE 0u
#define MK_RENDER_MODE_COLOR 1u
#define MK_RENDER_MODE_TEXTURE 2u
// The texture program without the blend colour and without folding texture
// coordinates above 1 back: the same pixels as the texture program while the
// blend colour's alpha is 0 and coordinate plus offset stays at or below 1,
// for about a quarter less work per pixel on a software rasteriser.
#define MK_RENDER_MODE_SPRITE 3u
// The texture and sprite programs for placed triangles (MKGfxBatchTriangles):
// corners already through their world matrix, the tint and the frame offset
// given with each vertex instead of as uniforms. Meshes are not drawn in them.
#define MK_RENDER_MODE_BATCH_TEXTURE 4u
#define MK_RENDER_MODE_BATCH_SPRITE 5u

#define MK_BLEND_MODE_NONE 0u
#define MK_BLEND_MODE_BLEND 1u
#define MK_BLEND_MODE_ADD 2u

MK_EXTERN_C_BEGIN

// The visible world rectangle, recomputed whenever the camera moves.
extern MK_API float gMKWinMinX;
extern MK_API float gMKWinMaxX;
extern MK_API float gMKWinMinY;
extern MK_API float gMKWinMaxY;

MK_API int MKGfxInit(int width, int height);
MK_API void MKGfxExit(void);
MK_API void MKGfxStart(void);
MK_API void MKGfxEnd(void);
// While on (nonzero), frames are neither cleared nor presented: for tools
// that run the game without looking at it, where clearing and showing the
// whole window every frame would cost more than the game itself.
MK_API void MKGfxSetBlank(int on);
MK_API void MKGfxReset(void);
MK_API void MKGfxSetBackgroundColor(float r, float g, float b);
// Fills the whole colour buffer with the opaque colour (r, g, b) at once, as
// the frame start's clear does; the background colour stays as it was.
MK_API void MKGfxFill(float r, float g, float b);
MK_API void MKGfxSetRenderMode(unsigned mode);
MK_API void MKGfxSetBlendMode(unsigned mode);
MK_API float MKGfxGetWinMinX(void);
MK_API float MKGfxGetWinMaxX(void);
MK_API float MKGfxGetWinMinY(void);
MK_API float MKGfxGetWinMaxY(void);
MK_API void MKGfxSetCamPosition(float x, float y);
MK_API void MKGfxGetCamPosition(float* x, float* y);
MK_API void SetProjectionAndViewMatrices(void);
MK_API void MKGfxSetPosition(float x, float y);
MK_API void MKGfxSetTransform(const MKMtx33* m);
// 16 floats, row-major 4x4.
MK_API void MKGfxSetTransform3D(const float* m);
MK_API void MKGfxSetTransparency(float alpha);
MK_API void MKGfxSetBlendColor(float r, float g, float b, float a);
MK_API void MKGfxSetTintColor(float r, float g, float b, float a);
MK_API void SetVSync(bool on);

// Render scale: the fraction of the picture's pixels (on each axis) a frame
// is drawn at. Below 1 the frame is drawn into an off-screen target of that
// size and stretched over the picture when it is presented; at 1 it is drawn
// straight to the window. Taken at the next frame start; values are kept
// within 0.25 .. 1, and without off-screen targets (no framebuffer objects)
// the scale stays 1.
MK_API void MKGfxSetRenderScale(float scale);
// The scale the current frame is drawn at (or the last one, between frames).
MK_API float MKGfxGetRenderScale(void);
// Pixels of what is drawn to now per world unit at zoom 1 (the screen scale
// times the render scale; 1 at scale 1 in a window of the logical size).
MK_API void MKGfxGetPixelScale(float* sx, float* sy);
// Ends the scaled part of a frame early: the off-screen target is stretched
// over the picture now, and what is drawn after goes straight to the window
// at full resolution. Does nothing at scale 1 or once done in this frame.
MK_API void MKGfxFinishScaled(void);
// The size of the target the current frame is drawn into (the picture's own
// size at scale 1).
MK_API void MKGfxGetTargetSize(int* width, int* height);

// Fatal reports: print the report to standard output and exit with status 1.
MK_API void MKHalt(int line, const char* func, const char* file, const char* message);
MK_API void MKAssertFail(const char* condition, int line, const char* func, const char* file);
// Prints every pending GL error under the given function name; exits if there was any.
MK_API void MKCheckGLError(int line, const char* func, const char* file);

MK_EXTERN_C_END

#define MK_ASSERT(cond)                                                 \
    do {                                                                \
        if (!(cond)) MKAssertFail(#cond, __LINE__, __func__, __FILE__); \
    } while (0)
