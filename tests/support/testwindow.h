#pragma once
// The window of a test program: opened once, on first use, by whichever test
// needs it first, and closed when the program ends (so the GL driver's threads
// are gone before the leak checker looks at the process). 1920 x 1080, never
// full screen, on the kit's test clock (every frame lasts 1/60 s).

#include <gtest/gtest.h>

#include <functional>

// True once the window is open; false without a display (run under xvfb-run).
bool OpenTestWindow();
// Runs `release` before the window closes, for what needs the GL context to
// go (textures loaded once per program); the last registered runs first.
void BeforeTestWindowCloses(std::function<void()> release);

// Tests that draw: each starts with the camera at the origin and a black frame.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
};
