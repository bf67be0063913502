// Recording of the draws of a frame, for profiling tools: while recording is
// on, every textured triangle draw (meshes in the texture render mode and
// text) is appended to a list together with the state it was drawn with, so
// that a tool can replay the same frame another way.
#pragma once
#include "mkapi.h"

// One vertex: world position after the world matrix (the kit's camera is not
// applied), texture coordinates as stored in the mesh (without the offset).
typedef struct MKGfxRecordedVertex {
    float x, y, u, v;
} MKGfxRecordedVertex;

typedef struct MKGfxRecordedDraw {
    unsigned texture;      // GL texture name bound on unit 0 (0: none)
    unsigned blendMode;    // MK_BLEND_MODE_NONE, _BLEND or _ADD
    unsigned textureMode;  // the bound texture's filter: MK_TEXTURE_MODE_NEAREST or _LINEAR
    float tint[4];         // tint colour, its alpha already times the transparency
    float blendColor[4];
    float textureOffset[2];  // as the shader adds it
    uint32_t firstVertex;    // into the vertex list; the draw is a triangle list
    uint32_t vertexCount;
} MKGfxRecordedDraw;

MK_EXTERN_C_BEGIN

// Empties the lists and starts recording.
MK_API void MKGfxRecordStart(void);
MK_API void MKGfxRecordStop(void);
MK_API uint32_t MKGfxRecordedDrawCount(void);
MK_API const MKGfxRecordedDraw* MKGfxRecordedDraws(void);
MK_API uint32_t MKGfxRecordedVertexCount(void);
MK_API const MKGfxRecordedVertex* MKGfxRecordedVertices(void);

MK_EXTERN_C_END
