// Shared fixture for kit tests that draw: one 1920 x 1080 window per test
// program (opened on first use, closed at exit), a black frame started for
// every test, and pixel read-back from the back buffer in world coordinates.
#ifndef TESTS_ENGINE_KIT_WINDOW_H
#define TESTS_ENGINE_KIT_WINDOW_H

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "mk.h"

struct Rgba {
  int r, g, b, a;
};

class KitWindowTest : public ::testing::Test {
 protected:
  static bool EnsureWindow();
  void SetUp() override;

  // Colour of the back-buffer pixel covering world point (x, y) with the
  // camera at (0, 0).
  static Rgba PixelAt(float x, float y);
  // A w x h quad centred on the origin, texture v = 0 at its top edge.
  static MKGfxVertexList* MakeQuad(float w, float h, unsigned colour);
  // Uniform of the texture or colour program, whichever is current.
  static void ReadUniform(const char* name, float* out);
};

// Looks for a top-level X window titled `title` for up to 20 seconds and
// presses Return in it until it closes; true when it was seen.
bool PressReturnInWindow(const char* title);

// Channel-wise comparison with a tolerance for rounding in the pipeline.
::testing::AssertionResult ColourNear(const Rgba& got, int r, int g, int b, int tol = 2);

#endif
