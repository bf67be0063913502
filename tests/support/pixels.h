#pragma once
// Reading back what was drawn, comparing colours, and writing PNG files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Channel difference allowed for rounding in the GL pipeline.
constexpr int kPixelTolerance = 3;

struct Pixel {
    int r, g, b, a;
};

// The back-buffer pixel at window pixel (x, y), measured from the bottom-left.
Pixel ReadPixel(int x, int y);
// The back-buffer pixel covering world point (x, y) with the camera at the
// origin of the test window's view.
Pixel WorldPixel(float x, float y);
// The test window's whole back buffer, RGBA rows bottom first.
std::vector<unsigned char> ReadWindow();
// Number of pixels brighter than black in the w x h block at (x, y).
int LitPixels(int x, int y, int w, int h);

// Red, green and blue each within the tolerance (a wider one only for the
// soft edges of text).
::testing::AssertionResult PixelIs(const Pixel& got, int r, int g, int b, int tolerance = kPixelTolerance);

// Writes a width x height RGBA picture (rows top first) as a PNG, making its
// folders; false when it could not.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);
// A width x height PNG of one colour.
bool WriteFlatPng(const std::string& path, int width, int height, unsigned char r = 255, unsigned char g = 255,
                  unsigned char b = 255, unsigned char a = 255);
