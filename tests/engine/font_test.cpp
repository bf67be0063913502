// The text font is found at run time through fontconfig: Arial, or the
// metric-compatible font the system names for it. A font file that does not
// load gives one line and the next font fontconfig offers is used; when none
// loads, one more line says the texts are not shown.
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "kit_window.h"

namespace fs = std::filesystem;

namespace {

const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// fontconfig told to see two fonts of a folder of the test's own (with the
// system's metric aliases, which name Liberation Sans for Arial).
class FontFallback : public KitWindowTest {
protected:
    void SetUp() override {
        if (!fs::exists(kLiberation) || !fs::exists(kDejaVu)) GTEST_SKIP() << "Liberation Sans or DejaVu Sans missing";
        root = fs::path(::testing::TempDir()) / ("vorms-fonts-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "fonts");
        liberation = root / "fonts/LiberationSans-Regular.ttf";
        dejavu = root / "fonts/DejaVuSans.ttf";
        fs::copy_file(kLiberation, liberation);
        fs::copy_file(kDejaVu, dejavu);
        const fs::path config = root / "fonts.conf";
        FILE* f = fopen(config.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fprintf(f,
                "<?xml version=\"1.0\"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir>"
                "<include ignore_missing=\"yes\">/etc/fonts/conf.d/30-metric-aliases.conf</include></fontconfig>\n",
                (root / "fonts").c_str(), (root / "cache").c_str());
        fclose(f);
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        ASSERT_TRUE(FcInitReinitialize());
        KitWindowTest::SetUp();
    }
    void TearDown() override {
        unsetenv("FONTCONFIG_FILE");
        if (!root.empty()) fs::remove_all(root);
    }

    // Makes the font, returning it and the lines it wrote on standard error.
    static unsigned Create(std::string* lines) {
        ::testing::internal::CaptureStderr();
        const unsigned font = MKGfxCreateFont("Arial", 30, false, false);
        *lines = ::testing::internal::GetCapturedStderr();
        return font;
    }
    static void Damage(const fs::path& file) { fs::resize_file(file, 100); }

    fs::path root, liberation, dejavu;
};

TEST_F(FontFallback, ADamagedFontGivesOneLineAndTheNextIsUsed) {
    std::string lines;
    const unsigned first = Create(&lines);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(lines, "");

    Damage(liberation);  // after fontconfig has seen it whole
    const unsigned second = Create(&lines);
    EXPECT_NE(second, 0u);
    EXPECT_EQ(lines, "warning: Font: " + liberation.string() +
                         " (for \"Arial\") is not a font FreeType can read; trying " + dejavu.string() + "\n");

    Damage(dejavu);
    EXPECT_EQ(Create(&lines), 0u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    EXPECT_NE(lines.find("error: Font: " + dejavu.string() +
                         " (for \"Arial\") is not a font FreeType can read; texts are not shown\n"),
              std::string::npos)
        << lines;
    MKGfxDestroyFont(first);
    MKGfxDestroyFont(second);
}

}  // namespace
