// Meshes: vertices are collected in one kit-wide build buffer and turned into
// GPU buffers by MKGfxMeshEnd.
#pragma once
#include "mkapi.h"

#define MK_MESH_DRAW_POINTS 0u
#define MK_MESH_DRAW_LINES 1u
#define MK_MESH_DRAW_LINE_STRIP 2u
#define MK_MESH_DRAW_TRIANGLES 3u

// Capacity of the build buffer (8192 triangles); callers end a mesh before it fills.
#define MK_MESH_BUILD_CAPACITY 24576

typedef struct MKGfxVertexList {
    unsigned int* buffers;  // [0] positions, [1] colours, [2] texture coordinates
    uint32_t vertexCount;
} MKGfxVertexList;

MK_EXTERN_C_BEGIN

MK_API void MKGfxMeshStart(void);
// colour is 0xAARRGGBB; v = 0 is the top row of a loaded image.
MK_API void MKGfxVertexAdd(float x, float y, unsigned colour, float u, float v);
MK_API void MKGfxTriAdd(float x0, float y0, unsigned c0, float u0, float v0, float x1, float y1, unsigned c1, float u1,
                        float v1, float x2, float y2, unsigned c2, float u2, float v2);
MK_API MKGfxVertexList* MKGfxMeshEnd(void);
MK_API void MKGfxMeshDraw(MKGfxVertexList* mesh, unsigned mode);
// Meshes drawn since start-up (a profiling counter; never reset).
MK_API unsigned long long MKGfxMeshDrawCount(void);
MK_API void MKGfxMeshFree(MKGfxVertexList* mesh);
// Draws `count` vertices as triangles straight from memory, in the texture or
// sprite render mode (nothing in the others) through the current world
// matrix: `xy` holds (x, y) pairs (z = 0), `uv` the texture coordinates. For
// shapes made per frame; no GL buffer is created.
MK_API void MKGfxDrawTriangles(const float* xy, const float* uv, unsigned count);
// Placed triangles, for the batch render modes: `count` vertices whose
// (x, y) in `xy` are already through their world matrix, texture coordinates
// `uv` shifted by the frame offset (offsetU, offsetV), all in colour `tint`
// (r, g, b, a; the transparency is in a). They are collected and drawn in one
// call when the state changes (render or blend mode, texture or its filter),
// at a fill, when the scaled part of the frame ends and at the frame's end;
// MKGfxBatchFlush draws them at once. In other modes they draw nothing.
MK_API void MKGfxBatchTriangles(const float* xy, const float* uv, unsigned count, float offsetU, float offsetV,
                                const float tint[4]);
MK_API void MKGfxBatchFlush(void);
MK_API void MKGfxTriListInitialize(MKGfxVertexList* mesh);
// Number of vertices waiting in the build buffer.
MK_API uint32_t MKGfxMeshBuildCount(void);

MK_API void MKGfxLine(float x0, float y0, float z0, float r0, float g0, float b0, float a0, float x1, float y1,
                      float z1, float r1, float g1, float b1, float a1);
MK_API void MKGfxAxis(float scale);
MK_API unsigned MKGfxColInterp(unsigned colour0, unsigned colour1, float t);

// Immediate-mode shapes kept for completeness; they draw nothing.
MK_API void MKGfxPoint(float x, float y, float z, unsigned colour);
MK_API void MKGfxTri(float x0, float y0, float z0, unsigned c0, float x1, float y1, float z1, unsigned c1, float x2,
                     float y2, float z2, unsigned c2);
MK_API void MKGfxQuad(float x0, float y0, float z0, unsigned c0, float x1, float y1, float z1, unsigned c1, float x2,
                      float y2, float z2, unsigned c2, float x3, float y3, float z3, unsigned c3);
MK_API void MKGfxBox(float x, float y, float z, float sizeX, float sizeY, float sizeZ, unsigned colour0,
                     unsigned colour1);
MK_API void MKGfxSphere(float x, float y, float z, float radius, unsigned colour0, unsigned colour1,
                        unsigned divisions);
MK_API void MKGfxCone(float x, float y, float z, float radius, float height, unsigned colour0, unsigned colour1,
                      unsigned divisions);

MK_EXTERN_C_END
