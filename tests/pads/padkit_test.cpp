// The kit's pads without the game: slots handed out as pads come and go,
// the per-update snapshot of buttons and stick, rumble requests. Pads are
// SDL virtual pads, their values pumped through SDL's events as a real
// pad's are; no window is needed.
#include <gtest/gtest.h>

#include "mk.h"
#include "platpad.h"
#include "virtualpad.h"

namespace {

class PadKit : public ::testing::Test {
protected:
    void SetUp() override {
        PlatUseScriptedInput(true);  // takes virtual pads only
        PlatPadStart();
        MKInputReset();
    }
    void TearDown() override {
        PlatPadStop();
        PlatUseScriptedInput(false);
    }
    // One frame's worth: the pump, then the input update.
    static void Frame() {
        MKSysUpdate();
        MKInputUpdate();
    }
    static bool Connected(int slot) { return MKPadConnected(slot) != 0; }
};

TEST_F(PadKit, SlotsFollowThePlugs) {
    VirtualPad first, second, third;
    ASSERT_TRUE(first.Plug()) << SDL_GetError();
    Frame();
    EXPECT_TRUE(Connected(0));
    EXPECT_FALSE(Connected(1));

    ASSERT_TRUE(second.Plug());
    ASSERT_TRUE(third.Plug());  // no slot free: it waits
    Frame();
    EXPECT_TRUE(Connected(0));
    EXPECT_TRUE(Connected(1));

    // The first pad goes: its player falls back to the keyboard, and the
    // waiting pad takes the freed slot.
    second.Button(SDL_CONTROLLER_BUTTON_A, true);
    first.Unplug();
    Frame();
    EXPECT_TRUE(Connected(0));
    EXPECT_TRUE(Connected(1));
    EXPECT_EQ(MKPadCheckCurr(1, MK_PAD_A), 1);  // the second pad kept its slot
    third.Button(SDL_CONTROLLER_BUTTON_B, true);
    Frame();
    EXPECT_EQ(MKPadCheckCurr(0, MK_PAD_B), 1);  // slot 0 is the third pad now

    second.Unplug();
    third.Unplug();
    Frame();
    EXPECT_FALSE(Connected(0));
    EXPECT_FALSE(Connected(1));

    // A pad arriving takes the lowest free slot.
    ASSERT_TRUE(first.Plug());
    Frame();
    EXPECT_TRUE(Connected(0));
    EXPECT_FALSE(Connected(1));
}

// Press, hold, release; and a press let go before the next update still
// counts once, as keys do.
TEST_F(PadKit, ButtonsAreTriggeredHeldAndReleasedOnce) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    Frame();
    const struct {
        int sdl, code;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, MK_PAD_A},
        {SDL_CONTROLLER_BUTTON_B, MK_PAD_B},
        {SDL_CONTROLLER_BUTTON_START, MK_PAD_START},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, MK_PAD_RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, MK_PAD_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, MK_PAD_DPAD_UP},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.code);
        pad.Button(b.sdl, true);
        Frame();
        EXPECT_EQ(MKPadCheckTriggered(0, b.code), 1);
        EXPECT_TRUE(PlatPadIsHeld(0, b.code));
        Frame();
        EXPECT_EQ(MKPadCheckCurr(0, b.code), 1);
        EXPECT_EQ(MKPadCheckTriggered(0, b.code), 0);
        pad.Button(b.sdl, false);
        Frame();
        EXPECT_EQ(MKPadCheckReleased(0, b.code), 1);
        EXPECT_EQ(MKPadAnyReleased(b.code), 1);

        pad.Button(b.sdl, true);  // both within one frame
        MKSysUpdate();
        pad.Button(b.sdl, false);
        Frame();
        EXPECT_EQ(MKPadCheckTriggered(0, b.code), 1);
        EXPECT_TRUE(PlatPadIsHeld(0, b.code));
        Frame();
        EXPECT_EQ(MKPadCheckReleased(0, b.code), 1);
        EXPECT_FALSE(PlatPadIsHeld(0, b.code));
        Frame();
        EXPECT_EQ(MKPadCheckReleased(0, b.code), 0);
    }
    // Nothing on the other slot or past the known buttons.
    EXPECT_EQ(MKPadCheckCurr(1, MK_PAD_A), 0);
    EXPECT_EQ(MKPadCheckCurr(0, 40), 0);
    EXPECT_EQ(MKPadCheckCurr(5, MK_PAD_A), 0);
}

// The left stick counts past 0.35 of full scale, and once pushed until it is
// back under 0.25.
TEST_F(PadKit, TheStickHasADeadZoneWithAMargin) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    Frame();
    const struct {
        int axis;
        float value;
        bool left, right, up, down;
    } steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -0.30f, false, false, false, false},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTX, -0.40f, true, false, false, false},
        {SDL_CONTROLLER_AXIS_LEFTX, -0.30f, true, false, false, false},  // still held: the margin
        {SDL_CONTROLLER_AXIS_LEFTX, -0.20f, false, false, false, false},
        {SDL_CONTROLLER_AXIS_LEFTX, 0.90f, false, true, false, false},
        {SDL_CONTROLLER_AXIS_LEFTX, -0.90f, true, false, false, false},  // straight across
        {SDL_CONTROLLER_AXIS_LEFTX, 0.0f, false, false, false, false},
        {SDL_CONTROLLER_AXIS_LEFTY, -0.60f, false, false, true, false},  // SDL's y grows downward
        {SDL_CONTROLLER_AXIS_LEFTY, 0.60f, false, false, false, true},
        {SDL_CONTROLLER_AXIS_LEFTY, 0.0f, false, false, false, false},
        {SDL_CONTROLLER_AXIS_RIGHTX, -1.0f, false, false, false, false},  // the right stick is not read
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "axis " << s.axis << " at " << s.value);
        pad.Axis(s.axis, s.value);
        Frame();
        EXPECT_EQ(MKPadCheckCurr(0, MK_PAD_STICK_LEFT), s.left);
        EXPECT_EQ(MKPadCheckCurr(0, MK_PAD_STICK_RIGHT), s.right);
        EXPECT_EQ(MKPadCheckCurr(0, MK_PAD_STICK_UP), s.up);
        EXPECT_EQ(MKPadCheckCurr(0, MK_PAD_STICK_DOWN), s.down);
    }
}

// A pad pulled out while buttons are down lets nothing go (no Start
// released, so no pause); plugged in again with them down, they are new
// presses.
TEST_F(PadKit, APadPulledOutReleasesNothing) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    Frame();
    Frame();
    ASSERT_EQ(MKPadCheckCurr(0, MK_PAD_START), 1);
    pad.Unplug();
    Frame();
    EXPECT_FALSE(Connected(0));
    EXPECT_EQ(MKPadCheckReleased(0, MK_PAD_START), 0);
    EXPECT_EQ(MKPadCheckReleased(0, MK_PAD_STICK_LEFT), 0);
    EXPECT_EQ(MKPadCheckCurr(0, MK_PAD_START), 0);

    ASSERT_TRUE(pad.Plug());
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    EXPECT_EQ(MKPadCheckTriggered(0, MK_PAD_START), 1);
}

TEST_F(PadKit, RumbleIsAskedOfPadsThatHaveIt) {
    VirtualPad motors(true), none(false);
    ASSERT_TRUE(motors.Plug()) << SDL_GetError();
    ASSERT_TRUE(none.Plug());
    Frame();
    EXPECT_EQ(MKPadRumble(0, 0.5f, 120), 1);
    ASSERT_EQ(motors.rumbles.size(), 1u);
    EXPECT_EQ(motors.rumbles[0].low, 32768);
    EXPECT_EQ(motors.rumbles[0].high, 32768);
    EXPECT_EQ(MKPadRumble(0, 7.0f, 10), 1);  // strength kept to full
    EXPECT_EQ(motors.rumbles.back().low, 65535);
    EXPECT_EQ(MKPadRumble(1, 1.0f, 400), 0);  // no motors
    none.Unplug();
    Frame();
    EXPECT_EQ(MKPadRumble(1, 1.0f, 400), 0);  // no pad
    EXPECT_EQ(MKPadRumble(7, 1.0f, 400), 0);  // no such slot
}

}  // namespace
