/*
 * Reads colours back from the GL back buffer for tests to check, and writes RGBA bytes out as PNG
 * files. The reads need a current GL context and must come before the buffer swap, which leaves
 * the back buffer undefined. GL returns rows bottom first while the PNG writer takes them top
 * first, so a window read must be flipped before it is written.
 */
#include "pixels.h"

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "testwindow.h"

Pixel ReadPixel(int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

Pixel WorldPixel(float x, float y) {
    // The world origin is the window's centre; the cast drops the fraction, so in a window 800
    // wide x = -10.5 gives 389.5 and reads column 389.
    return ReadPixel(static_cast<int>(x + TestWindowWidth() / 2.0f), static_cast<int>(y + TestWindowHeight() / 2.0f));
}

std::vector<unsigned char> ReadWindow() {
    const int width = TestWindowWidth(), height = TestWindowHeight();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

int LitPixels(int x, int y, int w, int h) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    // The sum must pass 60, so (20, 20, 20) is not lit but (21, 20, 20) is; alpha is not counted.
    for (std::size_t i = 0; i < rgba.size(); i += 4) lit += (rgba[i] + rgba[i + 1] + rgba[i + 2]) > 60;
    return lit;
}

::testing::AssertionResult PixelIs(const Pixel& got, int r, int g, int b, int tolerance) {
    // The tolerance is inclusive and alpha is not compared: with 3, a channel expected at 255
    // passes at 252 and fails at 251.
    if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance && std::abs(got.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") expected (" << r
                                         << ", " << g << ", " << b << ")";
}

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // A short buffer would be read past its end; extra bytes are ignored.
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    // The error code overload does not throw; if the folder is still missing, the write below
    // fails and returns false.
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool WriteFlatPng(const std::string& path, int width, int height, unsigned char r, unsigned char g, unsigned char b,
                  unsigned char a) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = a;
    }
    return WritePng(path, width, height, rgba);
}
