// Draw recording: the state of each draw is read back from OpenGL, which is
// slow but costs nothing while recording is off.
#include "mkrecord.h"

#include <GL/glew.h>

#include <map>
#include <utility>
#include <vector>

#include "mkgraphics.h"
#include "mkinternal.h"
#include "mkmesh.h"
#include "mktexture.h"

namespace {

// While recording is on, each textured draw adds one entry to gDraws and its vertices, already in
// world space, to gVertices. The three record functions share BeginDraw, which reads the bound
// texture, blending and uniforms from OpenGL, so they must run while the state of that draw is
// still set. A draw finds its vertices by firstVertex and vertexCount, which index the shared
// vertex list. Starting clears the earlier results; stopping keeps them for the getters.
bool gRecording = false;
std::vector<MKGfxRecordedDraw> gDraws;
std::vector<MKGfxRecordedVertex> gVertices;
// Mesh contents read back once per recording: positions (3 floats) and
// texture coordinates (2 floats) by buffer names.
std::map<std::pair<unsigned, unsigned>, std::pair<std::vector<float>, std::vector<float>>> gMeshes;

// Buffer name 0 gives zeros, so callers can index the result without a check. The array buffer
// binding is left at 0 after a read.
std::vector<float> ReadBuffer(unsigned buffer, size_t floats) {
    std::vector<float> data(floats, 0.0f);
    if (!buffer || !floats) return data;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)(floats * sizeof(float)), data.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return data;
}

// The fallback is written first because the current program may lack the uniform. OpenGL writes as
// many floats as the uniform has, so `out` must have room for its full type.
void ReadUniform(MKGfxUniform uniform, float* out, int count, float fallback) {
    for (int i = 0; i < count; ++i) out[i] = fallback;
    const int loc = MKGfxUniformLocation(uniform);
    if (loc >= 0) glGetUniformfv(MKGfxCurrentProgram(), loc, out);
}

// Starts a draw record from the current state; the world matrix goes to `world`.
MKGfxRecordedDraw BeginDraw(float world[16]) {
    MKGfxRecordedDraw draw{};
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    draw.texture = (unsigned)texture;
    GLint filter = GL_NEAREST;
    if (texture) glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    draw.textureMode = filter == GL_LINEAR ? MK_TEXTURE_MODE_LINEAR : MK_TEXTURE_MODE_NEAREST;
    draw.blendMode = MK_BLEND_MODE_NONE;
    if (glIsEnabled(GL_BLEND)) {
        GLint dst = 0;
        glGetIntegerv(GL_BLEND_DST_RGB, &dst);
        // The destination factor alone tells the modes apart: GL_ONE means additive, any other
        // factor counts as ordinary blending.
        draw.blendMode = dst == GL_ONE ? MK_BLEND_MODE_ADD : MK_BLEND_MODE_BLEND;
    }
    ReadUniform(MK_UNIFORM_TINT_COLOR, draw.tint, 4, 1.0f);
    float transparency = 1.0f;
    ReadUniform(MK_UNIFORM_TRANSPARENCY, &transparency, 1, 1.0f);
    // Folded into alpha so that a record needs no separate field: tint alpha 0.8 with transparency
    // 0.5 is stored as 0.4.
    draw.tint[3] *= transparency;
    ReadUniform(MK_UNIFORM_BLEND_COLOR, draw.blendColor, 4, 0.0f);
    ReadUniform(MK_UNIFORM_TEXTURE_OFFSET, draw.textureOffset, 2, 0.0f);
    ReadUniform(MK_UNIFORM_WORLD_MATRIX, world, 16, 0.0f);
    // Taken before any vertex is added, so the caller must append this draw's vertices before
    // beginning another.
    draw.firstVertex = (uint32_t)gVertices.size();
    return draw;
}

// Only x and y are kept. With m0 = 2, m12 = 100 and the other terms zero, x = 5 is recorded as
// 110.
void AddVertex(const float world[16], float x, float y, float z, float u, float v) {
    // Column-major: x' = m0 x + m4 y + m8 z + m12.
    gVertices.push_back(MKGfxRecordedVertex{world[0] * x + world[4] * y + world[8] * z + world[12],
                                            world[1] * x + world[5] * y + world[9] * z + world[13], u, v});
}

bool Textured() {
    const unsigned mode = MKGfxCurrentRenderMode();
    return mode == MK_RENDER_MODE_TEXTURE || mode == MK_RENDER_MODE_SPRITE || mode == MK_RENDER_MODE_BATCH_TEXTURE ||
           mode == MK_RENDER_MODE_BATCH_SPRITE;
}

}  // namespace

bool MKGfxRecording() { return gRecording; }

void MKGfxRecordMesh(const MKGfxVertexList* mesh) {
    if (!gRecording || !mesh || !mesh->buffers || !Textured()) return;
    // Repeated draws of a mesh reuse the first readback, so buffer changes made later in the same
    // recording do not show. Colours are not read.
    auto key = std::make_pair(mesh->buffers[0], mesh->buffers[2]);
    auto found = gMeshes.find(key);
    if (found == gMeshes.end())
        found = gMeshes
                    .emplace(key, std::make_pair(ReadBuffer(mesh->buffers[0], mesh->vertexCount * 3u),
                                                 ReadBuffer(mesh->buffers[2], mesh->vertexCount * 2u)))
                    .first;
    const std::vector<float>& xyz = found->second.first;
    const std::vector<float>& uv = found->second.second;
    float world[16];
    MKGfxRecordedDraw draw = BeginDraw(world);
    for (uint32_t i = 0; i < mesh->vertexCount; ++i)
        AddVertex(world, xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2], uv[i * 2], uv[i * 2 + 1]);
    draw.vertexCount = mesh->vertexCount;
    gDraws.push_back(draw);
}

// `components` is the stride in floats as well as the choice of z: with 2, vertex 3 starts at
// positions[6] and z is 0.
void MKGfxRecordTriangles(const float* positions, int components, const float* uv, int count) {
    if (!gRecording || count <= 0 || !Textured()) return;
    float world[16];
    MKGfxRecordedDraw draw = BeginDraw(world);
    for (int i = 0; i < count; ++i) {
        const float* p = positions + i * components;
        AddVertex(world, p[0], p[1], components > 2 ? p[2] : 0.0f, uv[i * 2], uv[i * 2 + 1]);
    }
    draw.vertexCount = (uint32_t)count;
    gDraws.push_back(draw);
}

void MKGfxRecordPlaced(const float* vertices, int count, const float tint[4]) {
    if (!gRecording || count <= 0 || !Textured()) return;
    float world[16];
    MKGfxRecordedDraw draw = BeginDraw(world);
    // The tint passed in replaces the uniforms' values, transparency included, since its alpha
    // already carries that.
    for (int c = 0; c < 4; ++c) draw.tint[c] = tint[c];
    for (int c = 0; c < 4; ++c) draw.blendColor[c] = 0.0f;
    draw.textureOffset[0] = draw.textureOffset[1] = 0.0f;  // in the coordinates already
    for (int i = 0; i < count; ++i) {
        // Eight floats per vertex, of which the first four are x, y, u and v. The positions are
        // already placed, so `world` is not applied.
        const float* v = vertices + i * 8;
        gVertices.push_back(MKGfxRecordedVertex{v[0], v[1], v[2], v[3]});
    }
    draw.vertexCount = (uint32_t)count;
    gDraws.push_back(draw);
}

void MKGfxRecordStart(void) {
    gDraws.clear();
    gVertices.clear();
    gMeshes.clear();
    gRecording = true;
}

// The mesh cache goes, so the next recording reads the buffers afresh.
void MKGfxRecordStop(void) {
    gRecording = false;
    gMeshes.clear();
}

uint32_t MKGfxRecordedDrawCount(void) { return (uint32_t)gDraws.size(); }
// The pointer holds until another draw is recorded or a recording starts, as either may move or
// clear the list. Check the count first, since an empty list may give null.
const MKGfxRecordedDraw* MKGfxRecordedDraws(void) { return gDraws.data(); }
uint32_t MKGfxRecordedVertexCount(void) { return (uint32_t)gVertices.size(); }
const MKGfxRecordedVertex* MKGfxRecordedVertices(void) { return gVertices.data(); }
