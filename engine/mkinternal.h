// Graphics-core state shared between the kit's own sources (not part of mk.h).
#pragma once
// The program of the current render mode; 0 in render mode 0.
unsigned MKGfxCurrentProgram();
unsigned MKGfxCurrentRenderMode();
// The uniforms and attributes the kit's programs use. Their locations are
// read once per program after linking (they never change afterwards), so the
// per-draw uploads do not ask the driver by name.
enum MKGfxUniform {
    MK_UNIFORM_P_MATRIX,
    MK_UNIFORM_V_MATRIX,
    MK_UNIFORM_WORLD_MATRIX,
    MK_UNIFORM_BLEND_COLOR,
    MK_UNIFORM_TRANSPARENCY,
    MK_UNIFORM_TINT_COLOR,
    MK_UNIFORM_TEXTURE,
    MK_UNIFORM_TEXTURE_OFFSET,
    MK_UNIFORM_COUNT
};
enum MKGfxAttrib { MK_ATTRIB_POSITION, MK_ATTRIB_COLOR, MK_ATTRIB_TEXTURE_COORDINATE, MK_ATTRIB_COUNT };
// Location of a uniform / attribute in the current program; -1 when there is none.
int MKGfxUniformLocation(MKGfxUniform uniform);
int MKGfxAttribLocation(MKGfxAttrib attrib);
// Reads a uniform of the program of render mode `mode` (1 or 2) into `out`
// (as many floats as it has); false in render mode 0 or without the uniform.
bool MKGfxReadUniform(unsigned mode, MKGfxUniform uniform, float* out);
// The same by name: the kit's own names come from the cache, others are asked.
int MKGfxUniformLocation(const char* name);
int MKGfxAttribLocation(const char* name);
// Uploads the camera view, scaled by (sx, sy, 1), to the current program.
void MKGfxUploadView(float sx, float sy);
// Empties the mesh build buffer.
void MKGfxMeshClearBuild();
// Releases the kit's fonts; called when the graphics close.
void MKGfxReleaseFonts();
// Draw recording (mkrecord.h): called right before a textured draw.
struct MKGfxVertexList;
bool MKGfxRecording();
void MKGfxRecordMesh(const MKGfxVertexList* mesh);
// `positions` holds `components` (2 or 3) floats per vertex.
void MKGfxRecordTriangles(const float* positions, int components, const float* uv, int count);
// Placed vertices (x, y, u, v, r, g, b, a each: world matrix applied, frame
// offset in u and v) in one tint.
void MKGfxRecordPlaced(const float* vertices, int count, const float tint[4]);
// A frame offset as the texture programs take it: above 1 folded into (0, 1].
float MKGfxFoldTextureOffset(float offset);

// Real-time marks (seconds) of the last present: its start, the end of the
// wait for the GL to finish the frame (stretching a scaled frame included),
// and the end of the buffer swap.
struct MKGfxPresentTimes {
    double start = 0.0, finished = 0.0, swapped = 0.0;
};
const MKGfxPresentTimes& MKGfxLastPresentTimes();

#define MK_CHECK_GL(func) MKCheckGLError(__LINE__, func, __FILE__)
