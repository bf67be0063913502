// Meshes built on the CPU into one kit-wide buffer, drawn from GPU buffers.
#include "mkmesh.h"

#include <GL/glew.h>
#include <stdio.h>

#include <vector>

#include "mkgraphics.h"
#include "mkinternal.h"
#include "mklog.h"

namespace {

// Vertices gather in one shared CPU array until MKGfxMeshEnd splits them into position, colour and
// texture-coordinate buffers on the GPU and empties the array for the next mesh. MKGfxMeshDraw
// later binds the buffers that the current render mode needs. A second path draws straight from
// memory, either at once or by collecting triangles in a batch that MKGfxBatchFlush sends in a
// single call. The shared arrays have no lock, and the GL calls need a current context, so
// building and drawing belong on the thread that holds it.
struct BuildVertex {
    float x, y, z;
    unsigned colour;  // 0xAARRGGBB
    float u, v;
};

// Only one mesh can be under construction at a time; entries from gBuildCount on are leftovers and
// are not read.
BuildVertex gBuild[MK_MESH_BUILD_CAPACITY];
uint32_t gBuildCount = 0;
bool gBuildOverflowReported = false;  // once per mesh, not once per vertex

// Binds `buffer` to the attribute of the current program; returns the
// attribute location, or -1 when the program has no such attribute.
int BindAttribute(MKGfxAttrib attrib, GLuint buffer, int components) {
    int loc = MKGfxAttribLocation(attrib);
    if (loc < 0) return -1;
    // Has to come before glVertexAttribPointer, which records the buffer bound at that moment; the
    // null pointer there then means offset 0 in this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray((GLuint)loc);
    glVertexAttribPointer((GLuint)loc, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    return loc;
}

// Accepts the -1 that BindAttribute returns for an absent attribute, so callers need no test of
// their own.
void Disable(int loc) {
    if (loc >= 0) glDisableVertexAttribArray((GLuint)loc);
}

void Upload(GLuint buffer, const std::vector<float>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // An empty mesh still gets its buffer storage set, with size 0 and no source pointer.
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(data.size() * sizeof(float)), data.empty() ? nullptr : data.data(),
                 GL_STATIC_DRAW);
    // Leaves no buffer bound, because later draws from memory would have their pointers taken as
    // offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Waits until the GL has completed the upload. It stalls the caller, so meshes are better
    // built while loading than during a frame.
    glFinish();
}

}  // namespace

void MKGfxMeshClearBuild() {
    gBuildCount = 0;
    gBuildOverflowReported = false;
}
uint32_t MKGfxMeshBuildCount(void) { return gBuildCount; }

// Nothing to prepare: MKGfxMeshEnd leaves the build array empty. Vertices added before this call
// still belong to the next mesh.
void MKGfxMeshStart(void) {}

void MKGfxVertexAdd(float x, float y, unsigned colour, float u, float v) {
    // A full buffer drops further vertices rather than writing past its end.
    if (gBuildCount >= MK_MESH_BUILD_CAPACITY) {
        // The flag keeps a large mesh from filling the log with one line per dropped vertex; it is
        // lowered again when the build is emptied.
        if (!gBuildOverflowReported)
            MKLog(MK_LOG_WARNING, "Mesh: more than %u vertices; the rest are left out",
                  (unsigned)MK_MESH_BUILD_CAPACITY);
        gBuildOverflowReported = true;
        return;
    }
    // Build vertices are flat, with z = 0; depth has to come from the matrices.
    gBuild[gBuildCount++] = BuildVertex{x, y, 0.0f, colour, u, v};
}

void MKGfxTriAdd(float x0, float y0, unsigned c0, float u0, float v0, float x1, float y1, unsigned c1, float u1,
                 float v1, float x2, float y2, unsigned c2, float u2, float v2) {
    MKGfxVertexAdd(x0, y0, c0, u0, v0);
    MKGfxVertexAdd(x1, y1, c1, u1, v1);
    MKGfxVertexAdd(x2, y2, c2, u2, v2);
}

// Turns the gathered vertices into a mesh that the caller owns and releases with MKGfxMeshFree.
// With no vertices gathered it still returns a mesh, with a count of 0.
MKGfxVertexList* MKGfxMeshEnd(void) {
    MKGfxVertexList* mesh = new MKGfxVertexList;
    mesh->buffers = new unsigned int[3];
    mesh->vertexCount = gBuildCount;
    glGenBuffers(3, mesh->buffers);

    std::vector<float> positions, colours, uvs;
    positions.reserve(gBuildCount * 3);
    colours.reserve(gBuildCount * 4);
    uvs.reserve(gBuildCount * 2);
    for (uint32_t i = 0; i < gBuildCount; ++i) {
        const BuildVertex& v = gBuild[i];
        positions.insert(positions.end(), {v.x, v.y, v.z});
        // Reorders the packed colour to red, green, blue, alpha in 0..1, the four floats the
        // colour attribute reads. 0x80FF4000 becomes 1.0, 0.251, 0.0, 0.502.
        colours.insert(colours.end(), {((v.colour >> 16) & 0xFF) / 255.0f, ((v.colour >> 8) & 0xFF) / 255.0f,
                                       (v.colour & 0xFF) / 255.0f, ((v.colour >> 24) & 0xFF) / 255.0f});
        uvs.insert(uvs.end(), {v.u, v.v});
    }
    Upload(mesh->buffers[0], positions);
    Upload(mesh->buffers[1], colours);
    Upload(mesh->buffers[2], uvs);
    MK_CHECK_GL("MKGfxMeshEnd");
    gBuildCount = 0;
    gBuildOverflowReported = false;
    return mesh;
}

// Meshes drawn since start-up (calls that reached glDrawArrays), for profiling.
static unsigned long long gMeshDrawCount = 0;

unsigned long long MKGfxMeshDrawCount(void) { return gMeshDrawCount; }

void MKGfxMeshDraw(MKGfxVertexList* mesh, unsigned mode) {
    // Indexed directly by mode, so the order must match the MK_MESH_DRAW values; the check below
    // keeps the index within the table.
    static const GLenum kPrimitives[4] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES};
    if (mode > MK_MESH_DRAW_TRIANGLES) {
        printf("Mesh Draw Mode %u is invalid!\n", mode);
        return;
    }
    unsigned renderMode = MKGfxCurrentRenderMode();
    // Render modes numbered above MK_RENDER_MODE_SPRITE draw nothing here, nor does a mesh without
    // buffers.
    if (renderMode == MK_RENDER_MODE_NONE || renderMode > MK_RENDER_MODE_SPRITE || !mesh || !mesh->buffers) return;
    int position = BindAttribute(MK_ATTRIB_POSITION, mesh->buffers[0], 3);
    if (renderMode == MK_RENDER_MODE_COLOR) {
        // Colour mode reads the vertex colours and ignores the texture coordinates; the two
        // texture modes do the reverse.
        int colour = BindAttribute(MK_ATTRIB_COLOR, mesh->buffers[1], 4);
        glDrawArrays(kPrimitives[mode], 0, (GLsizei)mesh->vertexCount);
        ++gMeshDrawCount;
        // An array left enabled would stay active for later draws, which might then read from a
        // buffer that has since been deleted.
        Disable(colour);
    } else if (renderMode == MK_RENDER_MODE_TEXTURE || renderMode == MK_RENDER_MODE_SPRITE) {
        int uv = BindAttribute(MK_ATTRIB_TEXTURE_COORDINATE, mesh->buffers[2], 2);
        if (MKGfxRecording()) MKGfxRecordMesh(mesh);
        glDrawArrays(kPrimitives[mode], 0, (GLsizei)mesh->vertexCount);
        ++gMeshDrawCount;
        Disable(uv);
    }
    Disable(position);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Draws from the caller's arrays without creating a mesh. They must hold two floats per vertex and
// only need to last until this returns.
void MKGfxDrawTriangles(const float* xy, const float* uv, unsigned count) {
    const unsigned renderMode = MKGfxCurrentRenderMode();
    if (!xy || !uv || count < 3 || (renderMode != MK_RENDER_MODE_TEXTURE && renderMode != MK_RENDER_MODE_SPRITE))
        return;
    const int position = MKGfxAttribLocation(MK_ATTRIB_POSITION);
    const int coordinate = MKGfxAttribLocation(MK_ATTRIB_TEXTURE_COORDINATE);
    if (position < 0 || coordinate < 0) return;
    // With no buffer bound, the GL takes the pointers below as addresses in memory rather than as
    // buffer offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray((GLuint)position);
    glVertexAttribPointer((GLuint)position, 2, GL_FLOAT, GL_FALSE, 0, xy);
    glEnableVertexAttribArray((GLuint)coordinate);
    glVertexAttribPointer((GLuint)coordinate, 2, GL_FLOAT, GL_FALSE, 0, uv);
    if (MKGfxRecording()) MKGfxRecordTriangles(xy, 2, uv, (int)count);
    // Leaves out vertices that do not complete a triangle: a count of 8 draws 6.
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(count - count % 3));
    ++gMeshDrawCount;
    glDisableVertexAttribArray((GLuint)coordinate);
    glDisableVertexAttribArray((GLuint)position);
}

namespace {

// Placed vertices waiting for the next flush: x, y, u, v, r, g, b, a.
constexpr int kBatchFloats = 8;
// Kept between calls and shared by all batch users; its size is always a multiple of kBatchFloats.
std::vector<float> gBatch;

bool BatchMode(unsigned mode) { return mode == MK_RENDER_MODE_BATCH_TEXTURE || mode == MK_RENDER_MODE_BATCH_SPRITE; }

}  // namespace

// Appends triangles without drawing them. Offset and tint are stored in every vertex, so pieces
// that differ in them can still share one draw call; whatever is not stored per vertex, such as
// the texture, must stay the same until the flush.
void MKGfxBatchTriangles(const float* xy, const float* uv, unsigned count, float offsetU, float offsetV,
                         const float tint[4]) {
    if (!xy || !uv || !tint || count < 3 || !BatchMode(MKGfxCurrentRenderMode())) return;
    // Dropping the incomplete triangle here keeps later additions aligned; one stray vertex would
    // shift every triangle after it.
    count -= count % 3;
    const float du = MKGfxFoldTextureOffset(offsetU), dv = MKGfxFoldTextureOffset(offsetV);
    const std::size_t start = gBatch.size();
    gBatch.resize(start + static_cast<std::size_t>(count) * kBatchFloats);
    // Taken after the resize, which may move the storage. This is also why start is kept as an
    // index and not as a pointer.
    float* out = gBatch.data() + start;
    for (unsigned i = 0; i < count; ++i, out += kBatchFloats) {
        out[0] = xy[i * 2];
        out[1] = xy[i * 2 + 1];
        out[2] = uv[i * 2] + du;
        out[3] = uv[i * 2 + 1] + dv;
        out[4] = tint[0];
        out[5] = tint[1];
        out[6] = tint[2];
        out[7] = tint[3];
    }
    if (MKGfxRecording()) MKGfxRecordPlaced(gBatch.data() + start, (int)count, tint);
}

// Draws everything waiting, using the program and settings current now, so call it before changing
// the render mode or texture. Outside the batch modes the waiting vertices are discarded undrawn.
void MKGfxBatchFlush(void) {
    if (gBatch.empty()) return;
    const GLsizei count = (GLsizei)(gBatch.size() / kBatchFloats);
    const int position = MKGfxAttribLocation(MK_ATTRIB_POSITION);
    const int coordinate = MKGfxAttribLocation(MK_ATTRIB_TEXTURE_COORDINATE);
    const int colour = MKGfxAttribLocation(MK_ATTRIB_COLOR);
    if (BatchMode(MKGfxCurrentRenderMode()) && position >= 0 && coordinate >= 0 && colour >= 0) {
        // The distance in bytes from one vertex to the next, 32 with 4-byte floats. Texture
        // coordinates start 2 floats into a vertex and the colour 4 floats in, matching the layout
        // MKGfxBatchTriangles writes.
        const GLsizei stride = kBatchFloats * sizeof(float);
        const float* data = gBatch.data();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray((GLuint)position);
        glVertexAttribPointer((GLuint)position, 2, GL_FLOAT, GL_FALSE, stride, data);
        glEnableVertexAttribArray((GLuint)coordinate);
        glVertexAttribPointer((GLuint)coordinate, 2, GL_FLOAT, GL_FALSE, stride, data + 2);
        glEnableVertexAttribArray((GLuint)colour);
        glVertexAttribPointer((GLuint)colour, 4, GL_FLOAT, GL_FALSE, stride, data + 4);
        glDrawArrays(GL_TRIANGLES, 0, count);
        ++gMeshDrawCount;
        glDisableVertexAttribArray((GLuint)colour);
        glDisableVertexAttribArray((GLuint)coordinate);
        glDisableVertexAttribArray((GLuint)position);
    }
    gBatch.clear();  // keeps its memory: no allocation per frame once grown
}

// Null is accepted. The GL buffers go first, since their names are stored in the array freed after
// them.
void MKGfxMeshFree(MKGfxVertexList* mesh) {
    if (!mesh) return;
    if (mesh->buffers) {
        glDeleteBuffers(3, mesh->buffers);
        delete[] mesh->buffers;
    }
    delete mesh;
}

// Gives the mesh three names of 0, which glDeleteBuffers ignores, so it can be freed without an
// upload. The mesh must not already own an array, as the pointer is simply replaced; vertexCount
// is left to the caller.
void MKGfxTriListInitialize(MKGfxVertexList* mesh) { mesh->buffers = new unsigned int[3]{0, 0, 0}; }

// Works in colour mode only and draws at once from local arrays, which is sound because
// glDrawArrays has read them by the time it returns. Lines are not included in MKGfxMeshDrawCount.
void MKGfxLine(float x0, float y0, float z0, float r0, float g0, float b0, float a0, float x1, float y1, float z1,
               float r1, float g1, float b1, float a1) {
    if (MKGfxCurrentRenderMode() != MK_RENDER_MODE_COLOR) return;
    const float positions[6] = {x0, y0, z0, x1, y1, z1};
    const float colours[8] = {r0, g0, b0, a0, r1, g1, b1, a1};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    int position = MKGfxAttribLocation(MK_ATTRIB_POSITION);
    int colour = MKGfxAttribLocation(MK_ATTRIB_COLOR);
    if (position < 0 || colour < 0) return;
    glEnableVertexAttribArray((GLuint)position);
    glVertexAttribPointer((GLuint)position, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glEnableVertexAttribArray((GLuint)colour);
    glVertexAttribPointer((GLuint)colour, 4, GL_FLOAT, GL_FALSE, 0, colours);
    glDrawArrays(GL_LINES, 0, 2);
    glDisableVertexAttribArray((GLuint)colour);
    glDisableVertexAttribArray((GLuint)position);
}

void MKGfxAxis(float scale) {
    if (MKGfxCurrentRenderMode() != MK_RENDER_MODE_COLOR) return;
    // The axes are 0.8 of the scale long, so a scale of 10 gives lines of 8 units: x in red, y in
    // green, z in blue.
    float l = 0.8f * scale;
    MKGfxLine(0, 0, 0, 1, 0, 0, 1, l, 0, 0, 1, 0, 0, 1);
    MKGfxLine(0, 0, 0, 0, 1, 0, 1, 0, l, 0, 0, 1, 0, 1);
    MKGfxLine(0, 0, 0, 0, 0, 1, 1, 0, 0, l, 0, 0, 1, 1);
    MKGfxSphere(0, 0, 0, 0.1f * scale, 0xFF808080u, 0xFFFFFFFFu, 8);
}

unsigned MKGfxColInterp(unsigned colour0, unsigned colour1, float t) {
    // Limiting t first ensures that the cast below yields only 0 or 1: 1.7 counts as 1, and 0.99
    // still returns colour0.
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    float k = (float)(int)t;  // 1 only at t = 1: anything short of it keeps colour0
    unsigned result = 0;
    // Handles the four bytes alike, so alpha is treated as the colours are and the channel order
    // does not matter.
    for (int shift = 0; shift < 32; shift += 8) {
        float a = (float)((colour0 >> shift) & 0xFF), b = (float)((colour1 >> shift) & 0xFF);
        float c = a + (b - a) * k;
        if (c < 0.0f) c = 0.0f;
        if (c > 255.0f) c = 255.0f;
        result |= ((unsigned)c & 0xFF) << shift;
    }
    return result;
}

// Immediate-mode shapes: kept so the kit's interface is complete; the game
// draws everything through meshes, so these have no effect.
void MKGfxPoint(float /*x*/, float /*y*/, float /*z*/, unsigned /*colour*/) {}
void MKGfxTri(float /*x0*/, float /*y0*/, float /*z0*/, unsigned /*c0*/, float /*x1*/, float /*y1*/, float /*z1*/,
              unsigned /*c1*/, float /*x2*/, float /*y2*/, float /*z2*/, unsigned /*c2*/) {}
void MKGfxQuad(float /*x0*/, float /*y0*/, float /*z0*/, unsigned /*c0*/, float /*x1*/, float /*y1*/, float /*z1*/,
               unsigned /*c1*/, float /*x2*/, float /*y2*/, float /*z2*/, unsigned /*c2*/, float /*x3*/, float /*y3*/,
               float /*z3*/, unsigned /*c3*/) {}
void MKGfxBox(float /*x*/, float /*y*/, float /*z*/, float /*sizeX*/, float /*sizeY*/, float /*sizeZ*/,
              unsigned /*colour0*/, unsigned /*colour1*/) {}
// MKGfxAxis calls this, so giving it a body would also make a ball appear at the origin of the
// axes.
void MKGfxSphere(float /*x*/, float /*y*/, float /*z*/, float /*radius*/, unsigned /*colour0*/, unsigned /*colour1*/,
                 unsigned /*divisions*/) {}
void MKGfxCone(float /*x*/, float /*y*/, float /*z*/, float /*radius*/, float /*height*/, unsigned /*colour0*/,
               unsigned /*colour1*/, unsigned /*divisions*/) {}
