#include "kit_window.h"

#include <stdlib.h>

#include "mkinternal.h"

namespace {

bool gOpened = false;

class KitWindowEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (gOpened) MKSysExit();
    gOpened = false;
  }
};

const bool kRegistered = (::testing::AddGlobalTestEnvironment(new KitWindowEnvironment), true);

}  // namespace

bool KitWindowTest::EnsureWindow() {
  if (gOpened) return true;
  (void)kRegistered;
  PlatUseTestClock(true);
  gOpened = MKSysInit(nullptr, 1, 1920, 1080, 0, 60, false, nullptr) == 1;
  return gOpened;
}

void KitWindowTest::SetUp() {
  ASSERT_TRUE(EnsureWindow()) << "no window: run under xvfb-run";
  MKGfxSetCamPosition(0.0f, 0.0f);
  MKGfxSetBackgroundColor(0.0f, 0.0f, 0.0f);
  MKSysFrameStart();
  MKGfxSetRenderMode(MK_RENDER_MODE_TEXTURE);
  MKGfxSetRenderMode(MK_RENDER_MODE_COLOR);
  MKGfxSetBlendMode(MK_BLEND_MODE_NONE);
  for (unsigned mode : {MK_RENDER_MODE_TEXTURE, MK_RENDER_MODE_COLOR}) {
    MKGfxSetRenderMode(mode);
    SetProjectionAndViewMatrices();
    MKGfxSetPosition(0.0f, 0.0f);
    MKGfxSetTintColor(1, 1, 1, 1);
    MKGfxSetTransparency(1.0f);
    MKGfxSetBlendColor(0, 0, 0, 0);
  }
}

Rgba KitWindowTest::PixelAt(float x, float y) {
  unsigned char p[4] = {0, 0, 0, 0};
  glReadBuffer(GL_BACK);
  glReadPixels((int)(x + 960.0f), (int)(y + 540.0f), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return Rgba{p[0], p[1], p[2], p[3]};
}

MKGfxVertexList* KitWindowTest::MakeQuad(float w, float h, unsigned colour) {
  float l = -w / 2, r = w / 2, b = -h / 2, t = h / 2;
  MKGfxTriAdd(l, b, colour, 0, 1, r, b, colour, 1, 1, r, t, colour, 1, 0);
  MKGfxTriAdd(l, b, colour, 0, 1, r, t, colour, 1, 0, l, t, colour, 0, 0);
  return MKGfxMeshEnd();
}

void KitWindowTest::ReadUniform(const char* name, float* out) {
  glGetUniformfv(MKGfxCurrentProgram(), MKGfxUniformLocation(name), out);
}

::testing::AssertionResult ColourNear(const Rgba& got, int r, int g, int b, int tol) {
  if (abs(got.r - r) <= tol && abs(got.g - g) <= tol && abs(got.b - b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b
                                       << "), expected (" << r << ", " << g << ", " << b << ")";
}
