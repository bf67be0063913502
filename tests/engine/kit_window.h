// Fixture of the kit tests that draw: the program's one window (see
// testwindow.h), a black frame with the kit's drawing state reset for every
// test, and pixel read-back in world coordinates.
#pragma once
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "mk.h"
#include "pixels.h"
#include "testwindow.h"

class KitWindowTest : public WindowTest {
protected:
    void SetUp() override;

    // A w x h quad centred on the origin, texture v = 0 at its top edge.
    static MKGfxVertexList* MakeQuad(float w, float h, unsigned colour);
    // Uniform of the texture or colour program, whichever is current.
    static void ReadUniform(const char* name, float* out);
};

// Looks for a top-level X window titled `title` for up to 20 seconds and
// presses Return in it until it closes; true when it was seen.
bool PressReturnInWindow(const char* title);
