/*
 * Resets the kit's drawing state before a test, and supplies a test quad and uniform read-back.
 * Drawing state is touched only when the base set-up succeeded.
 */
#include "kit_window.h"

#include "mkinternal.h"

void KitWindowTest::SetUp() {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
    MKGfxSetRenderMode(MK_RENDER_MODE_COLOR);
    MKGfxSetBlendMode(MK_BLEND_MODE_NONE);
    // Uniform values belong to one GL program, so the resets are repeated under each mode; colour
    // mode is left current.
    for (unsigned mode : {MK_RENDER_MODE_TEXTURE, MK_RENDER_MODE_COLOR}) {
        MKGfxSetRenderMode(mode);
        SetProjectionAndViewMatrices();
        MKGfxSetPosition(0.0f, 0.0f);
        MKGfxSetTintColor(1, 1, 1, 1);
        MKGfxSetTransparency(1.0f);
        MKGfxSetBlendColor(0, 0, 0, 0);
    }
}

MKGfxVertexList* KitWindowTest::MakeQuad(float w, float h, unsigned colour) {
    float l = -w / 2, r = w / 2, b = -h / 2, t = h / 2;
    // Both triangles run counter-clockwise and share the bottom-left to top-right diagonal.
    MKGfxTriAdd(l, b, colour, 0, 1, r, b, colour, 1, 1, r, t, colour, 1, 0);
    MKGfxTriAdd(l, b, colour, 0, 1, r, t, colour, 1, 0, l, t, colour, 0, 0);
    return MKGfxMeshEnd();
}

void KitWindowTest::ReadUniform(const char* name, float* out) {
    glGetUniformfv(MKGfxCurrentProgram(), MKGfxUniformLocation(name), out);
}
