// The window's icon: a picture that loads becomes the icon; a missing or
// broken file leaves the window without one, says so in one line, and the
// game goes on.
#include <stdio.h>

#include <fstream>
#include <string>
#include <vector>

#include "kit_window.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

using WindowIcon = KitWindowTest;

TEST_F(WindowIcon, SetFromAPictureOrLeftOutWithOneLine) {
  const std::string dir = ::testing::TempDir();
  const std::string good = dir + "vorms_icon_good.png";
  std::vector<unsigned char> pixels(32 * 32 * 4, 0xC0);
  ASSERT_NE(stbi_write_png(good.c_str(), 32, 32, 4, pixels.data(), 32 * 4), 0);
  const std::string broken = dir + "vorms_icon_broken.png";
  std::ofstream(broken) << "not a picture";

  const struct {
    const char* what;
    std::string path;
    int result;
  } cases[] = {
      {"a picture", good, 1},
      {"a missing file", dir + "vorms_icon_missing.png", 0},
      {"a file that is no picture", broken, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStdout();
    const int result = MKSysSetWindowIcon(c.path.c_str());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result);
    if (c.result)
      EXPECT_EQ(out, "");
    else
      EXPECT_EQ(out, "Window icon: " + c.path + " did not load; the window has no icon\n");
  }
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(MKSysSetWindowIcon(nullptr), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Window icon: (none) did not load; the window has no icon\n");
  EXPECT_TRUE(MKSysDoesWindowExist());
}
