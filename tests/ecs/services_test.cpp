// The log and the allocation registry.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ecs/ecsystem.h"
#include "ecs/logger.h"
#include "ecs/trackedalloc.h"
#include "mklog.h"

namespace {

// FormatLogLine takes a va_list, so this wrapper lets the tests pass plain arguments. The result
// is stored first because va_end must run after the list is used and before returning.
std::string Format(const std::tm& when, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = FormatLogLine(when, format, args);
    va_end(args);
    return line;
}

// Takes calendar numbers and converts them to the offsets of std::tm: years count from 1900 and
// months from 0, so 2019 and 7 are stored as 119 and 6. The seconds are set to 42 so that they
// would show up if the prefix ever printed them.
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
    // The number alone takes 28 characters, 21 digits before the point and six after it, so a
    // short fixed buffer for one value would not do. 1e20 is exact in a double, which makes the
    // digits predictable.
    EXPECT_EQ(Format(when, "big %f", 1e20), prefix + "big 100000000000000000000.000000\n");
    // Unknown specifiers and "%%" print nothing and take no argument.
    EXPECT_EQ(Format(when, "a%xb%%c%d", 5), prefix + "abc5\n");
    // A lone '%' at the end stops the line there; so does the end of a specifier.
    EXPECT_EQ(Format(when, "done 100%"), prefix + "done 100\n");
    EXPECT_EQ(Format(when, "%s", "end"), prefix + "end\n");
    // The cast matters in a variadic call: it passes a null of the pointer type that %s reads.
    EXPECT_EQ(Format(when, "null %s!", static_cast<const char*>(nullptr)), prefix + "null (null)!\n");
}

TEST(Log, WritesToStdoutAndTruncatedFile) {
    const std::string path = ::testing::TempDir() + "vorms_log_test.txt";
    {
        std::ofstream old(path);
        old << "stale line from an earlier run\n";
    }
    // Built before the capture starts, so out holds just what Log prints. Comparing it with the
    // whole file then also shows that opening the log wrote nothing of its own there.
    Logger log(path.c_str());
    EXPECT_TRUE(log.fileOpen);
    ::testing::internal::CaptureStdout();
    log.Log("Error %d : System %s", 2002, "Unknown");
    const std::string out = ::testing::internal::GetCapturedStdout();
    log.Close();

    const std::string file = ReadFile(path);
    EXPECT_EQ(out, file);
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(file.front(), '[');
    EXPECT_NE(file.find("] : Error 2002 : System Unknown\n"), std::string::npos);
    EXPECT_EQ(file.find("stale"), std::string::npos);
}

TEST(Log, UnopenableFileIsReportedAndLoggingGoesOn) {
    const std::string dir = ::testing::TempDir() + "vorms_readonly_dir";
    mkdir(dir.c_str(), 0500);
    // mkdir leaves a folder from an earlier run as it is, so the mode is set again here.
    chmod(dir.c_str(), 0500);
    // A missing folder always fails; a read-only folder fails unless we are root.
    for (const std::string& path : {std::string("/nonexistent-vorms-dir/log.txt"), dir + "/log.txt"}) {
        // The probe tries the same kind of open first. If it succeeds, this path cannot show a
        // failure, so the file it made is removed and the path is passed over.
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
        // rfind with position 0 only matches at the start. The error line must come first, with
        // the "[" of the next log line directly after it.
        EXPECT_EQ(out.rfind("ERROR : LOG FILE DID NOT OPEN\n[", 0), 0u) << out;
        EXPECT_NE(out.find("] : still here\n"), std::string::npos) << out;
    }
}

// Each line is in the file when Log returns, so a game killed a moment later
// leaves it behind; the kit's own lines (a sound or picture that did not
// load, the window icon) reach the file too, those written before the log
// opened included, and stop reaching it when it closes.
TEST(Log, LinesReachTheFileAtOnceKitLinesIncluded) {
    const std::string path = ::testing::TempDir() + "vorms_log_flush_" + std::to_string(getpid()) + ".txt";
    ::testing::internal::CaptureStderr();
    // Sent before any Logger exists, so the line has to be held back until the file opens; it is
    // looked for there below.
    MKLog(MK_LOG_WARNING, "Window icon: %s is missing; the window has no icon", "icon.png");
    ::testing::internal::CaptureStdout();
    Logger log(path.c_str());
    log.Log("Round %d", 1);
    // Read while the logger is still open: a line left in a buffer would be missing here, just as
    // it would be after a kill.
    std::string file = ReadFile(path);  // still open
    EXPECT_NE(file.find("] : warning: Window icon: icon.png is missing"), std::string::npos) << file;
    EXPECT_NE(file.find("] : Round 1\n"), std::string::npos) << file;

    MKLog(MK_LOG_WARNING, "Sound: \"%s\" is cut short", "hit.wav");
    file = ReadFile(path);
    EXPECT_NE(file.find("] : warning: Sound: \"hit.wav\" is cut short\n"), std::string::npos) << file;
    log.Close();
    MKLog(MK_LOG_INFO, "after the log closed");
    ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("warning: Sound: \"hit.wav\" is cut short\n"), std::string::npos);  // and standard error
    EXPECT_EQ(ReadFile(path).find("after the log closed"), std::string::npos);
    std::remove(path.c_str());
}

// A log.txt that is a named pipe (with or without a reader), a folder or a
// device is a log that did not open: never waited on, never written, and the
// fallback file takes the lines when there is one.
TEST(Log, ALogThatIsNotARegularFileIsOneThatDidNotOpen) {
    const std::string dir = ::testing::TempDir() + "vorms_odd_log_" + std::to_string(getpid()) + "/";
    mkdir(dir.c_str(), 0700);
    // This pipe has no reader, so a plain open for writing would block until one came, and the
    // test would hang rather than fail.
    ASSERT_EQ(mkfifo((dir + "pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir + "read pipe").c_str(), 0600), 0);
    // O_NONBLOCK lets the read end open although there is no writer. It stays open to the end, so
    // opening "read pipe" for writing could succeed, and the type of the file has to be what rules
    // it out.
    const int reader = open((dir + "read pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    mkdir((dir + "folder").c_str(), 0700);
    for (const std::string name : {"pipe", "read pipe", "folder", "/dev/null"}) {
        SCOPED_TRACE(name);
        const std::string path = name[0] == '/' ? name : dir + name;
        for (bool fallback : {false, true}) {
            const std::string other = dir + "state/vorms/log.txt";
            // Each round starts without a fallback file, so a line found in it was written by this
            // round's logger.
            std::remove(other.c_str());
            ::testing::internal::CaptureStdout();
            {
                Logger log(path.c_str(), fallback ? other.c_str() : nullptr);
                // The odd file never counts as open, so fileOpen is true only when the fallback
                // took over. The general error line follows the opposite rule, while "not a file"
                // is printed in both cases.
                EXPECT_EQ(log.fileOpen, fallback);
                log.Log("after %s", "start");
            }
            const std::string out = ::testing::internal::GetCapturedStdout();
            EXPECT_NE(out.find("not a file"), std::string::npos) << out;
            EXPECT_EQ(out.find("LOG FILE DID NOT OPEN") == std::string::npos, fallback) << out;
            if (fallback) {
                EXPECT_NE(ReadFile(other).find("] : after start\n"), std::string::npos);
            }
        }
    }
    char buffer[16];
    // An empty pipe gives 0 when no writer holds it and -1 when one does, as the descriptor does
    // not block. A positive count would mean that bytes had been written.
    EXPECT_LE(read(reader, buffer, sizeof buffer), 0);  // nothing was written into the pipe
    close(reader);
    std::filesystem::remove_all(dir);
}

TEST(TrackedAllocation, BlocksAreRegisteredWithTheirSiteUntilReleased) {
    // Other tracked blocks may be alive in this process, so the checks compare with this starting
    // count rather than with zero.
    const std::size_t before = TrackedBlockCount();
    struct Thing {
        int a = 1;
        double b = 2.0;
    };
    // Must stay directly above the allocation: the macro records its own line, and the + 1 counts
    // on there being nothing in between.
    const int line = __LINE__ + 1;
    Thing* thing = TRACKED_NEW(Thing);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->a, 1);
    AllocationSite site{};
    ASSERT_TRUE(TrackedSiteOf(thing, &site));
    // Searched for rather than compared, since __FILE__ may carry a folder that depends on how the
    // compiler was called.
    EXPECT_NE(std::string(site.file).find("services_test.cpp"), std::string::npos);
    EXPECT_EQ(site.line, line);

    char* text = TRACKED_TEXT("hello");
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(TrackedBlockCount(), before + 2);

    // A tracked object leaves the registry through plain delete, while tracked text, which is raw
    // memory, goes through TrackedFree. The count must fall by both.
    delete thing;
    TrackedFree(text);
    // With a null site the call only answers whether the block is registered.
    EXPECT_FALSE(TrackedSiteOf(thing, nullptr));
    EXPECT_EQ(TrackedBlockCount(), before);
    EXPECT_EQ(TRACKED_TEXT(nullptr), nullptr);
}

TEST(TrackedAllocation, LibraryContainersLeaveTheRegistryUnchanged) {
    int* tracked = TRACKED_NEW(int, 5);
    // Taken after the tracked int is made, so it is part of the count that must not move.
    const std::size_t before = TrackedBlockCount();
    {
        std::vector<std::string> words(100, std::string(64, 'w'));
        std::map<int, std::vector<int>> table;
        for (int i = 0; i < 100; ++i) table[i].resize(static_cast<std::size_t>(i) + 1);
        auto* plain = new int[32];
        delete[] plain;
        // Checked while the containers are alive and again after they are gone. A container block
        // that was registered and later released would cancel out in the second check alone.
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
    // A request this close to the top of the size range cannot be met, so the failure does not
    // depend on the machine's memory.
    EXPECT_EQ(TrackedAlloc(SIZE_MAX - 64, __FILE__, __LINE__), nullptr);
    struct Huge {
        char bytes[SIZE_MAX / 2];
    };
    // The object form must also give null instead of throwing, and must not construct anything at
    // that null address.
    EXPECT_EQ(TRACKED_NEW(Huge), nullptr);
    // A failed request must leave no entry behind.
    EXPECT_EQ(TrackedBlockCount(), before);
#endif
}

}  // namespace
