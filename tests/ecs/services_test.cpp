// The log, the allocation registry and ReadPngSize.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdarg>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ecs/ecsystem.h"
#include "ecs/pngsize.h"
#include "ecs/logger.h"
#include "ecs/trackedalloc.h"

namespace {

std::string Format(const std::tm& when, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = FormatLogLine(when, format, args);
    va_end(args);
    return line;
}

std::tm At(int year, int month, int day, int hour, int minute) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = 42;
    return when;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogFormat, PrefixHasNoLeadingZeros) {
    EXPECT_EQ(Format(At(2019, 7, 3, 9, 5), "x"), "[3/7/2019 9:5] : x\n");
    EXPECT_EQ(Format(At(2024, 12, 31, 23, 59), ""), "[31/12/2024 23:59] : \n");
    EXPECT_EQ(Format(At(2000, 1, 1, 0, 0), "y"), "[1/1/2000 0:0] : y\n");
}

TEST(LogFormat, SpecifierRules) {
    const std::tm when = At(2019, 7, 3, 9, 5);
    const std::string prefix = "[3/7/2019 9:5] : ";
    EXPECT_EQ(Format(when, "System %s", "Graphics"), prefix + "System Graphics\n");
    EXPECT_EQ(Format(when, "%d|%d", -12, 7), prefix + "-12|7\n");
    EXPECT_EQ(Format(when, "f=%f", 0.5), prefix + "f=0.500000\n");
    EXPECT_EQ(Format(when, "big %f", 1e20), prefix + "big 100000000000000000000.000000\n");
    // Unknown specifiers and "%%" print nothing and take no argument.
    EXPECT_EQ(Format(when, "a%xb%%c%d", 5), prefix + "abc5\n");
    // A lone '%' at the end stops the line there; so does the end of a specifier.
    EXPECT_EQ(Format(when, "done 100%"), prefix + "done 100\n");
    EXPECT_EQ(Format(when, "%s", "end"), prefix + "end\n");
    EXPECT_EQ(Format(when, "null %s!", static_cast<const char*>(nullptr)), prefix + "null (null)!\n");
}

TEST(Log, WritesToStdoutAndTruncatedFile) {
    const std::string path = ::testing::TempDir() + "vorms_log_test.txt";
    {
        std::ofstream old(path);
        old << "stale line from an earlier run\n";
    }
    Logger log(path.c_str());
    EXPECT_TRUE(log.fileOpen);
    ::testing::internal::CaptureStdout();
    log.Log("Error %d : System %s", 2002, "Unknown");
    const std::string out = ::testing::internal::GetCapturedStdout();
    log.Close();

    const std::string file = ReadFile(path);
    EXPECT_EQ(out, file);
    ASSERT_EQ(file.front(), '[');
    EXPECT_NE(file.find("] : Error 2002 : System Unknown\n"), std::string::npos);
    EXPECT_EQ(file.find("stale"), std::string::npos);
}

TEST(Log, UnopenableFileIsReportedAndLoggingGoesOn) {
    const std::string dir = ::testing::TempDir() + "vorms_readonly_dir";
    mkdir(dir.c_str(), 0500);
    chmod(dir.c_str(), 0500);
    // A missing folder always fails; a read-only folder fails unless we are root.
    for (const std::string& path : {std::string("/nonexistent-vorms-dir/log.txt"), dir + "/log.txt"}) {
        std::FILE* probe = std::fopen(path.c_str(), "w");
        if (probe) {  // writable after all (running as root)
            std::fclose(probe);
            std::remove(path.c_str());
            continue;
        }
        ::testing::internal::CaptureStdout();
        Logger log(path.c_str());
        log.Log("still %s", "here");
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(log.fileOpen);
        EXPECT_EQ(out.rfind("ERROR : LOG FILE DID NOT OPEN\n[", 0), 0u) << out;
        EXPECT_NE(out.find("] : still here\n"), std::string::npos) << out;
    }
}

TEST(TrackedAllocation, BlocksAreRegisteredWithTheirSiteUntilReleased) {
    const std::size_t before = TrackedBlockCount();
    struct Thing {
        int a = 1;
        double b = 2.0;
    };
    const int line = __LINE__ + 1;
    Thing* thing = TRACKED_NEW(Thing);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->a, 1);
    AllocationSite site{};
    ASSERT_TRUE(TrackedSiteOf(thing, &site));
    EXPECT_NE(std::string(site.file).find("services_test.cpp"), std::string::npos);
    EXPECT_EQ(site.line, line);

    char* text = TRACKED_TEXT("hello");
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(TrackedBlockCount(), before + 2);

    delete thing;
    TrackedFree(text);
    EXPECT_FALSE(TrackedSiteOf(thing, nullptr));
    EXPECT_EQ(TrackedBlockCount(), before);
    EXPECT_EQ(TRACKED_TEXT(nullptr), nullptr);
}

TEST(TrackedAllocation, LibraryContainersLeaveTheRegistryUnchanged) {
    int* tracked = TRACKED_NEW(int, 5);
    const std::size_t before = TrackedBlockCount();
    {
        std::vector<std::string> words(100, std::string(64, 'w'));
        std::map<int, std::vector<int>> table;
        for (int i = 0; i < 100; ++i) table[i].resize(static_cast<std::size_t>(i) + 1);
        auto* plain = new int[32];
        delete[] plain;
        EXPECT_EQ(TrackedBlockCount(), before);
    }
    EXPECT_EQ(TrackedBlockCount(), before);
    EXPECT_TRUE(TrackedSiteOf(tracked, nullptr));
    delete tracked;
}

TEST(TrackedAllocation, ExhaustedHeapGivesNull) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops on impossible sizes instead of returning null";
#else
    const std::size_t before = TrackedBlockCount();
    EXPECT_EQ(TrackedAlloc(SIZE_MAX - 64, __FILE__, __LINE__), nullptr);
    struct Huge {
        char bytes[SIZE_MAX / 2];
    };
    EXPECT_EQ(TRACKED_NEW(Huge), nullptr);
    EXPECT_EQ(TrackedBlockCount(), before);
#endif
}

// The first 24 bytes of a PNG: signature, IHDR length and type, width, height.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string h = "\x89PNG\r\n\x1a\n";
    h += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) h += static_cast<char>((v >> shift) & 0xFF);
    return h;
}

TEST(PngSize, ReadsTheHeaderAndLeavesOutputsAloneOtherwise) {
    struct Row {
        const char* name;
        std::string content;  // "" with missing = true: no file at all
        bool missing;
        int width;
        int height;
    };
    const std::string full = PngHeader(300, 70000) + std::string(40, '\0');
    const Row rows[] = {
        {"real header", full, false, 300, 70000},
        {"header only", full.substr(0, 24), false, 300, 70000},
        {"short file", full.substr(0, 20), false, -1, -1},
        {"empty file", "", false, -1, -1},
        {"not a png", "GIF89a" + full.substr(6), false, -1, -1},
        {"no header chunk first", full.substr(0, 12) + "IHdR" + full.substr(16), false, -1, -1},
        {"height past 2^31 - 1", PngHeader(300, 0x80000000u), false, -1, -1},
        {"width 0", PngHeader(0, 70), false, -1, -1},
        {"largest size", PngHeader(0x7FFFFFFFu, 1), false, 0x7FFFFFFF, 1},
        {"missing", "", true, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = ::testing::TempDir() + "vorms_png_" + std::to_string(&row - rows) + ".png";
        std::remove(path.c_str());
        if (!row.missing) std::ofstream(path, std::ios::binary) << row.content;
        int width = -1, height = -1;
        ReadPngSize(path.c_str(), &width, &height);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
}

}  // namespace
