#pragma once
// The window of a test program: opened once, on first use, by whichever test
// needs it first, and closed when the program ends (so the GL driver's threads
// are gone before the leak checker looks at the process). The game's logical
// size, never full screen, on the kit's test clock (every frame lasts 1/60 s).

#include <gtest/gtest.h>

#include <functional>

// True once the window is open; false without a display (run under xvfb-run).
bool OpenTestWindow();
// Its size in pixels. The world origin sits at its centre, so the world it
// shows at zoom 1 reaches half of each from the origin.
int TestWindowWidth();
int TestWindowHeight();
// Runs `release` before the window closes, for what needs the GL context to
// go (textures loaded once per program); the last registered runs first.
void BeforeTestWindowCloses(std::function<void()> release);

// While one lives, the window's event queue takes pointer, key and
// window-crossing events only from PushTestInput: the windows of other test
// programs on a shared display come and go over this one, and the real
// pointer's arrivals, moves and leavings would otherwise come between the
// events a test makes.
class OnlyPushedInput {
public:
    OnlyPushedInput();
    ~OnlyPushedInput();
    OnlyPushedInput(const OnlyPushedInput&) = delete;
    OnlyPushedInput& operator=(const OnlyPushedInput&) = delete;
};
// Queues an SDL event (an SDL_Event*) as the window's own; SDL_PushEvent's result.
int PushTestInput(void* sdlEvent);

// Tests that draw: each starts with the camera at the origin and a black frame.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
};
