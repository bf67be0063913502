// The kit's diagnostics: one line per call on standard error, standard
// output left to the game; and a window that cannot open is said so.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "mk.h"

namespace {

struct LogCase {
    int level;
    const char* expected;
};

TEST(KitLog, EachCallIsOneLineOnStandardErrorWithItsLevel) {
    const LogCase cases[] = {
        {MK_LOG_INFO, "info: Sound: 3 of 4\n"},   {MK_LOG_WARNING, "warning: Sound: 3 of 4\n"},
        {MK_LOG_ERROR, "error: Sound: 3 of 4\n"}, {7, "error: Sound: 3 of 4\n"},  // an unknown level is not dropped
        {-1, "error: Sound: 3 of 4\n"},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.level);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        MKLog(c.level, "Sound: %d of %s", 3, "4");
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(err, c.expected);
    }
}

TEST(KitLog, AVeryLongTextIsCutToOneLine) {
    const std::string longText(5000, 'x');
    ::testing::internal::CaptureStderr();
    MKLog(MK_LOG_WARNING, "%s", longText.c_str());
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_GT(err.size(), 1000u);
    EXPECT_LT(err.size(), longText.size());
    EXPECT_EQ(err.compare(0, 9, "warning: "), 0);
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(err.find('\n'), err.size() - 1);
}

// The video driver cannot be taken back once it is up, so this runs in a
// fresh child process that asks for one that does not exist.
TEST(KitLog, AWindowThatDoesNotOpenFailsStartUpWithAReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
            const int started = MKSysInit(nullptr, 1, 1920, 1080, 0, 60, true, nullptr);
            _exit(started == 0 && !MKSysDoesWindowExist() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "error: Window: no 1920 x 1080 window could be opened");
}

}  // namespace
