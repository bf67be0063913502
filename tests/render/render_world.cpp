/*
 * Backs rendering tests with scratch folders, solid-colour PNG files, a window and pixel
 * read-back. The first window test opens the window, and later ones reuse it through a shared
 * flag, with camera and background reset and a new frame started before each test. Colours are
 * read from OpenGL's current read buffer, so a test must draw before it reads.
 */
#include "render_world.h"

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "mk.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

bool gWindowOpen = false;

class WindowEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (gWindowOpen) MKSysExit();
        gWindowOpen = false;
    }
};

// Registered during static initialisation, before the tests run; GoogleTest owns the object and
// deletes it.
const bool kEnvironment = (::testing::AddGlobalTestEnvironment(new WindowEnvironment), true);

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorms-render-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp overwrites the X's in place, hence the writable, null-terminated copy. On failure
    // path stays empty and the destructor removes nothing.
    if (mkdtemp(name.data())) path = std::string(name.data()) + "/";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void WritePng(const std::string& path, int width, int height, unsigned char r, unsigned char g, unsigned char b,
              unsigned char a) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    // A failed assertion returns only from this function; the calling test runs on.
    ASSERT_TRUE(stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) << path;
}

void WindowTest::SetUp() {
    (void)kEnvironment;
    // A failed start leaves the flag false, so the next test tries again.
    if (!gWindowOpen) {
        PlatUseTestClock(true);
        gWindowOpen = MKSysInit(nullptr, 1, 1920, 1080, 0, 60, false, nullptr) == 1;
    }
    ASSERT_TRUE(gWindowOpen) << "no window: run under xvfb-run";
    MKGfxSetCamPosition(0.0f, 0.0f);
    MKGfxSetBackgroundColor(0.0f, 0.0f, 0.0f);
    MKSysFrameStart();
}

Pixel WindowTest::ReadPixel(int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    // OpenGL counts y from the bottom row up.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2]};
}

int WindowTest::LitPixels(int x, int y, int w, int h) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    // The channel sum must exceed 60: (20, 20, 20) is unlit, (21, 20, 20) is lit.
    for (std::size_t i = 0; i < rgba.size(); i += 4) lit += (rgba[i] + rgba[i + 1] + rgba[i + 2]) > 60;
    return lit;
}

::testing::AssertionResult PixelIs(const Pixel& got, int r, int g, int b) {
    // Per channel and inclusive: an expected 100 accepts 97 to 103.
    const int tolerance = 3;
    if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance && std::abs(got.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") expected ("
                                         << r << ", " << g << ", " << b << ")";
}
