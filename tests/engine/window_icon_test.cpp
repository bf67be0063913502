// The window's icon: a picture that loads becomes the icon; a missing or
// broken file leaves the window without one, says so in one line, and the
// game goes on.
#include <unistd.h>

#include <fstream>
#include <string>

#include "kit_window.h"

using WindowIcon = KitWindowTest;

TEST_F(WindowIcon, SetFromAPictureOrLeftOutWithOneLine) {
    // The icon the game itself sets, rendered with the other pictures (the
    // tests run from bin/, beside the build's Resources folder).
    const std::string good = "../Resources/Icons/vorms-128.png";
    if (access(good.c_str(), R_OK) != 0) GTEST_SKIP() << "no rendered icon at " << good;
    const std::string dir = ::testing::TempDir();
    const std::string broken = dir + "vorms_icon_broken.png";
    std::ofstream(broken) << "not a picture";

    // A failure is one of the kit's lines, on standard error (and so in the log).
    const struct {
        const char* what;
        std::string path;
        int result;
        const char* why;
    } cases[] = {
        {"the game's icon", good, 1, ""},
        {"a missing file", dir + "vorms_icon_missing.png", 0, "is missing"},
        {"a file that is no picture", broken, 0, "is not a PNG picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        const int result = MKSysSetWindowIcon(c.path.c_str());
        const std::string out = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        if (c.result)
            EXPECT_EQ(out, "");
        else
            EXPECT_EQ(out, "warning: Window icon: " + c.path + " " + c.why + "; the window has no icon\n");
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MKSysSetWindowIcon(nullptr), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "warning: Window icon: (none) is missing; the window has no icon\n");
    EXPECT_TRUE(MKSysDoesWindowExist());
}
