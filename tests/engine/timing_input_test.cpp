// Frame-rate controller on the test clock, and the key and cursor snapshots
// through scripted input. Neither needs a window.
#include <gtest/gtest.h>

#include "mk.h"

namespace {

class FrameClock : public ::testing::Test {
protected:
    void SetUp() override { PlatUseTestClock(true); }
    void TearDown() override { PlatUseTestClock(false); }

    // One frame of the controller; `length` < 0 keeps the default 1/60 s.
    double RunFrame(double length = -1.0) {
        if (length >= 0.0) PlatSetNextFrameTime(length);
        MKFrameRateControllerStart();
        return MKFrameRateControllerEnd();
    }
};

TEST_F(FrameClock, FrameTimeIsTheLongerOfRequestAndMinimum) {
    const struct {
        uint32_t rate;
        double requested;
        double expected;
    } cases[] = {
        {60, 0.05, 0.05},                            // a hitch is measured as it was
        {60, 0.001, 1.0 / 60.0},                     // a quick frame waits out the minimum
        {30, 0.02, 1.0 / 30.0},  {0, 0.001, 0.001},  // rate 0: no wait at all
        {0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        MKFrameRateControllerInit(c.rate);
        double rate = RunFrame(c.requested);
        EXPECT_DOUBLE_EQ(MKFrameRateControllerGetFrameTime(), c.expected) << c.rate << " " << c.requested;
        if (c.expected > 0.0) {
            EXPECT_DOUBLE_EQ(rate, 1.0 / c.expected);
            EXPECT_DOUBLE_EQ(MKFrameRateControllerGetFrameRate(), rate);
        }
    }
}

TEST_F(FrameClock, RequestAppliesToTheNextFrameOnly) {
    MKFrameRateControllerInit(60);
    RunFrame(0.05);
    EXPECT_DOUBLE_EQ(MKFrameRateControllerGetFrameTime(), 0.05);
    RunFrame();
    EXPECT_DOUBLE_EQ(MKFrameRateControllerGetFrameTime(), 1.0 / 60.0);
}

TEST_F(FrameClock, CountAndResetRestoreTheConfiguredRate) {
    MKFrameRateControllerInit(60);
    EXPECT_EQ(MKFrameRateControllerGetFrameCount(), 0u);
    EXPECT_DOUBLE_EQ(MKFrameRateControllerGetFrameTime(), 1.0 / 60.0);
    for (int i = 0; i < 3; ++i) RunFrame(0.1);
    EXPECT_EQ(MKFrameRateControllerGetFrameCount(), 3u);
    EXPECT_DOUBLE_EQ(MKFrameRateControllerGetFrameRate(), 10.0);
    MKFrameRateControllerReset();
    EXPECT_EQ(MKFrameRateControllerGetFrameCount(), 0u);
    EXPECT_DOUBLE_EQ(MKFrameRateControllerGetFrameRate(), 60.0);
    EXPECT_DOUBLE_EQ(MKFrameRateControllerGetFrameTime(), 1.0 / 60.0);
    RunFrame(0.001);  // the minimum frame time survived the reset
    EXPECT_DOUBLE_EQ(MKFrameRateControllerGetFrameTime(), 1.0 / 60.0);
}

TEST_F(FrameClock, TimeAdvancesWithVirtualFrames) {
    MKFrameRateControllerInit(60);
    double before = MKGetTime(nullptr);
    RunFrame(0.25);
    double stored = 0.0;
    double after = MKGetTime(&stored);
    EXPECT_EQ(stored, after);
    EXPECT_NEAR(after - before, 0.25, 1e-9);
}

TEST_F(FrameClock, TheTestClockNeverSleeps) {
    MKFrameRateControllerInit(60);
    for (double length : {0.001, 0.05}) {
        RunFrame(length);
        EXPECT_EQ(MKFrameRateControllerGetLastSleep(), 0.0);
    }
}

// On the real counter the wait sleeps through most of a short frame and
// spins only its last part; no frame ends before the minimum frame time,
// and a frame already longer than that does not wait at all.
TEST(RealClock, TheWaitSleepsAndNeverEndsEarly) {
    const struct {
        uint32_t rate;
        double work;  // seconds spent in the frame before its end
        bool sleeps;
    } cases[] = {{60, 0.0, true}, {60, 0.004, true}, {200, 0.008, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " fps, " << c.work << " s of work");
        MKFrameRateControllerInit(c.rate);
        int slept = 0;
        for (int frame = 0; frame < 20; ++frame) {
            MKFrameRateControllerStart();
            const double until = PlatGetRealSeconds() + c.work;
            while (PlatGetRealSeconds() < until) {}
            MKFrameRateControllerEnd();
            EXPECT_GE(MKFrameRateControllerGetFrameTime(), 1.0 / c.rate);
            EXPECT_GE(MKFrameRateControllerGetFrameTime(), c.work);
            // Asleep for no longer than the frame lasted.
            EXPECT_LE(MKFrameRateControllerGetLastSleep(), MKFrameRateControllerGetFrameTime());
            slept += MKFrameRateControllerGetLastSleep() > 0.0;
        }
        // A loaded machine may hold the thread up past the point where a
        // frame would sleep, but not in every frame (a busy wait never sleeps).
        if (c.sleeps)
            EXPECT_GE(slept, 1);
        else
            EXPECT_EQ(slept, 0);
    }
}

class ScriptedInput : public ::testing::Test {
protected:
    void SetUp() override {
        PlatUseScriptedInput(true);
        MKInputReset();
    }
    void TearDown() override { PlatUseScriptedInput(false); }
};

TEST_F(ScriptedInput, KeyTransitionsBetweenTwoUpdates) {
    const struct {
        bool before, now;
        int curr, prev, triggered, released;
    } cases[] = {
        {false, false, 0, 0, 0, 0},
        {false, true, 1, 0, 1, 0},
        {true, true, 1, 1, 0, 0},
        {true, false, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        PlatSetKey('V', c.before);
        MKInputUpdate();
        PlatSetKey('V', c.now);
        MKInputUpdate();
        SCOPED_TRACE(testing::Message() << c.before << "->" << c.now);
        EXPECT_EQ(MKInputCheckCurr('V'), c.curr);
        EXPECT_EQ(MKInputCheckPrev('V'), c.prev);
        EXPECT_EQ(MKInputCheckTriggered('V'), c.triggered);
        EXPECT_EQ(MKInputCheckReleased('V'), c.released);
    }
}

// A press let go before the next update (a quick click or tap, or any
// ordinary one at a low frame rate) counts once: down in that update, up in
// the next. A key held across updates is not changed by this.
TEST_F(ScriptedInput, PressAndReleaseBetweenUpdatesCountsOnce) {
    MKInputUpdate();
    PlatSetKey(PLAT_VK_SPACE, true);
    PlatSetKey(PLAT_VK_SPACE, false);
    EXPECT_FALSE(PlatIsKeyHeld(PLAT_VK_SPACE));
    const struct {
        int curr, triggered, released;
        bool held;
    } updates[] = {{1, 1, 0, true}, {0, 0, 1, false}, {0, 0, 0, false}};
    for (const auto& u : updates) {
        MKInputUpdate();
        SCOPED_TRACE(testing::Message() << "update " << (&u - updates));
        EXPECT_EQ(MKInputCheckCurr(PLAT_VK_SPACE), u.curr);
        EXPECT_EQ(MKInputCheckTriggered(PLAT_VK_SPACE), u.triggered);
        EXPECT_EQ(MKInputCheckReleased(PLAT_VK_SPACE), u.released);
        EXPECT_EQ(PlatIsKeyHeld(PLAT_VK_SPACE), u.held);  // the live query agrees with the snapshot
    }
}

TEST_F(ScriptedInput, CodesAboveByteRangeFoldToLowBits) {
    PlatSetKey(PLAT_VK_ESCAPE, true);
    MKInputUpdate();
    EXPECT_EQ(MKInputCheckCurr(256 + 27), 1);
    EXPECT_EQ(MKInputCheckTriggered(512 + 27), 1);
    EXPECT_EQ(MKInputCheckCurr(256 + 28), 0);
}

TEST_F(ScriptedInput, EitherSideSetsTheGenericModifier) {
    PlatSetKey(PLAT_VK_LSHIFT, true);
    PlatSetKey(PLAT_VK_RCONTROL, true);
    MKInputUpdate();
    EXPECT_EQ(MKInputCheckCurr(PLAT_VK_SHIFT), 1);
    EXPECT_EQ(MKInputCheckCurr(PLAT_VK_CONTROL), 1);
    EXPECT_EQ(MKInputCheckCurr(PLAT_VK_MENU), 0);
    EXPECT_EQ(MKInputCheckCurr(PLAT_VK_RSHIFT), 0);
    PlatSetKey(PLAT_VK_LSHIFT, false);
    MKInputUpdate();
    EXPECT_EQ(MKInputCheckCurr(PLAT_VK_SHIFT), 0);
}

TEST_F(ScriptedInput, HeldQueryIsLiveSnapshotIsNot) {
    MKInputUpdate();
    PlatSetKey(PLAT_VK_LEFT, true);
    EXPECT_TRUE(PlatIsKeyHeld(PLAT_VK_LEFT));
    EXPECT_EQ(MKInputCheckCurr(PLAT_VK_LEFT), 0);  // until the next update
    MKInputUpdate();
    EXPECT_EQ(MKInputCheckCurr(PLAT_VK_LEFT), 1);
}

TEST_F(ScriptedInput, CursorPositionAndDelta) {
    PlatSetCursor(100, 40);
    MKInputUpdate();
    int x = 0, y = 0, dx = 0, dy = 0;
    MKInputGetCursorPosition(&x, &y);
    MKInputGetCursorPositionDelta(&dx, &dy);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(dx, 100);  // the first update after a reset reports the whole position
    EXPECT_EQ(dy, 40);
    PlatSetCursor(-5, 30);  // left of the client area
    MKInputUpdate();
    MKInputGetCursorPosition(&x, &y);
    MKInputGetCursorPositionDelta(&dx, &dy);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(dx, -105);
    EXPECT_EQ(dy, -10);
    MKInputReset();
    MKInputGetCursorPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(MKInputCheckPrev('V'), 0);
}

}  // namespace
