// Finding the Resources folder from the executable's folder, and the log's
// fallback into the user's state folder when the working folder is read-only.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ecs/gamepaths.h"
#include "ecs/logger.h"

namespace fs = std::filesystem;

namespace {

// A path that cannot be opened reads as an empty string. A check that some text is absent would
// therefore also pass on a missing file, so it is paired below with a check that the expected line
// is present.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh, empty folder of the test's own under the test temp folder.
std::string FreshFolder(const std::string& name) {
    const fs::path folder = fs::path(::testing::TempDir()) / name;
    // The test temp folder outlives a run, so leftovers go first: an old fallback log would break
    // the checks that a file was not created. remove_all on a missing folder is not an error.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

}  // namespace

TEST(ResourcePaths, FoundBesideTheExecutableOrInTheInstalledDataFolder) {
    // Four layouts side by side: the build tree (bin/ beside Resources/), an
    // install (bin/ and <data>/Resources/), a folder with both, and a folder
    // with neither.
    const std::string root = FreshFolder("vorms_layouts");
    fs::create_directories(root + "/build/bin");
    fs::create_directories(root + "/build/Resources");
    fs::create_directories(root + "/inst/bin");
    // DataFolderFromBin() is joined to bin/, so it is read relative to the executable's folder.
    // The bin/ folder is made first, because a ".." step can only be followed through a folder
    // that exists.
    fs::create_directories(fs::path(root + "/inst/bin") / DataFolderFromBin() / "Resources");
    // Results are compared as text, so the expected folder is normalised: any ".." left in the
    // joined path would make an equal location compare unequal.
    const std::string installed = (fs::path(root + "/inst/bin") / DataFolderFromBin()).lexically_normal().string();
    fs::create_directories(root + "/both/bin");
    fs::create_directories(root + "/both/Resources");
    fs::create_directories(fs::path(root + "/both/bin") / DataFolderFromBin() / "Resources");
    fs::create_directories(root + "/none/bin");

    struct Case {
        const char* exeFolder;  // under root; "" = unknown
        const char* path;
        std::string expected;
    };
    // None of the named files is created, only their folders, so the choice must rest on the
    // Resources folder and not on the file asked for. With build/bin,
    // "../Resources/UI/MainMenuLogo.png" loses its "..", and the rest is hung under root/build; a
    // trailing slash is kept. When neither layout matches, the path comes back as it was given.
    const Case cases[] = {
        {"build/bin", "../Resources/UI/MainMenuLogo.png", root + "/build/Resources/UI/MainMenuLogo.png"},
        {"build/bin", "../Resources/", root + "/build/Resources/"},
        {"build/bin", "../Resources", root + "/build/Resources"},
        {"inst/bin", "../Resources/Sounds/explosion.wav", installed + "/Resources/Sounds/explosion.wav"},
        {"both/bin", "../Resources/UI/x.png", root + "/both/Resources/UI/x.png"},  // the build tree wins
        {"none/bin", "../Resources/UI/x.png", "../Resources/UI/x.png"},
        {"", "../Resources/UI/x.png", "../Resources/UI/x.png"},
        // only paths under "../Resources/" are moved
        {"build/bin", "../ResourcesOld/x.png", "../ResourcesOld/x.png"},
        {"build/bin", "/tmp/Resources/x.png", "/tmp/Resources/x.png"},
        {"build/bin", "Resources/x.png", "Resources/x.png"},
    };
    for (const Case& c : cases) {
        // The unknown folder must stay an empty string; joined like the others it would become
        // root plus a slash, which is a known folder.
        const std::string exe = *c.exeFolder ? root + "/" + c.exeFolder : "";
        EXPECT_EQ(ResolveResourcePath(c.path, exe), c.expected) << c.exeFolder << " " << c.path;
    }
}

TEST(ResourcePaths, TheGameFindsItsPicturesFromAnyWorkingFolder) {
    // The test programs live in bin/ beside the built Resources, like the game.
    const std::string picture = "../Resources/UI/MainMenuLogo.png";
    if (!fs::exists(ResourcePath(picture))) GTEST_SKIP() << "no rendered pictures beside this program";
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // From "/" the relative path no longer leads to the pictures, so a result that still depended
    // on the working folder would not be found.
    ASSERT_EQ(chdir("/"), 0);
    const std::string found = ResourcePath(picture);
    // Tested while still in "/", then the working folder is restored before anything is reported,
    // so that later tests in this process start where they expect to.
    const bool exists = fs::is_regular_file(found);
    ASSERT_EQ(chdir(here), 0);
    EXPECT_TRUE(exists) << found;
    EXPECT_EQ(found.front(), '/') << found;
}

TEST(StateLog, FolderFromTheEnvironment) {
    struct Case {
        const char* xdgStateHome;
        const char* home;
        const char* expected;
    };
    // An empty variable counts as unset, and a relative one is passed over in the same way. When
    // HOME is missing or relative too, the result is an empty string, which the Logger test below
    // passes on as "no fallback".
    const Case cases[] = {
        {"/data/state", "/home/ann", "/data/state/vorms/log.txt"},
        {nullptr, "/home/ann", "/home/ann/.local/state/vorms/log.txt"},
        {"", "/home/ann", "/home/ann/.local/state/vorms/log.txt"},
        {"state", "/home/ann", "/home/ann/.local/state/vorms/log.txt"},  // relative: ignored
        {nullptr, nullptr, ""},
        {nullptr, "home/ann", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StateLogPath(c.xdgStateHome, c.home), c.expected)
            << (c.xdgStateHome ? c.xdgStateHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(StateLog, LogMovesThereOnlyWhenTheWorkingFileCannotBeOpened) {
    const std::string root = FreshFolder("vorms_state_log");
    // A regular file stands where a folder would be needed, so nothing can be created beneath it.
    // Unlike a permission bit, this stops root as well.
    std::ofstream(root + "/a-file") << "not a folder\n";
    const std::string unwritable = "/nonexistent-vorms-dir/log.txt";

    struct Case {
        const char* name;
        std::string path, fallback;
        bool staleFallback;        // the fallback file exists from an earlier run
        std::string expectedFile;  // "" = no file opens
    };
    const Case cases[] = {
        {"working folder writable", root + "/work/log.txt", root + "/s1/vorms/log.txt", false, root + "/work/log.txt"},
        {"read-only: state folder made", unwritable, root + "/s2/deep/vorms/log.txt", false,
         root + "/s2/deep/vorms/log.txt"},
        {"read-only: old state log truncated", unwritable, root + "/s3/vorms/log.txt", true,
         root + "/s3/vorms/log.txt"},
        {"neither opens", unwritable, root + "/a-file/vorms/log.txt", false, ""},
        {"no state folder known", unwritable, "", false, ""},
    };
    fs::create_directories(root + "/work");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.staleFallback) {
            fs::create_directories(fs::path(c.fallback).parent_path());
            std::ofstream(c.fallback) << "stale line from an earlier run\n";
        }
        ::testing::internal::CaptureStdout();
        {
            // Capturing starts before the constructor because opening the file already prints
            // messages. The inner scope destroys the logger before the output and the file are
            // examined.
            Logger log(c.path.c_str(), c.fallback.c_str());
            EXPECT_EQ(log.fileOpen, !c.expectedFile.empty());
            log.Log("System %s", "Graphics");
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        // The test for emptiness matters in the last case, where expectedFile and fallback are
        // both "" and would otherwise count as a move.
        const bool moved = !c.expectedFile.empty() && c.expectedFile == c.fallback;
        // The error line appears exactly when no file opens at all; a fallback that opens replaces
        // it with the "Log file:" notice checked next.
        EXPECT_EQ(out.find("ERROR : LOG FILE DID NOT OPEN\n") != std::string::npos, c.expectedFile.empty()) << out;
        EXPECT_EQ(out.find("Log file: " + c.fallback + " ") != std::string::npos, moved) << out;
        EXPECT_NE(out.find("] : System Graphics\n"), std::string::npos) << out;
        if (!c.expectedFile.empty()) {
            const std::string text = ReadFile(c.expectedFile);
            EXPECT_NE(text.find("] : System Graphics\n"), std::string::npos) << text;
            EXPECT_EQ(text.find("stale"), std::string::npos) << text;
        }
        // Covers the writable folder, where the fallback must not be touched, and the case where
        // the fallback itself cannot be made.
        if (!moved && !c.fallback.empty()) {
            EXPECT_FALSE(fs::exists(c.fallback)) << "nothing written outside the working folder";
        }
        // The mode is checked only where the logger made the folder. In the stale case the test
        // made it, with whatever mode the process's umask allows. The mask 0777 drops the file
        // type bits from st_mode.
        if (moved && !c.staleFallback) {
            struct stat info {};
            ASSERT_EQ(stat(fs::path(c.fallback).parent_path().c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u) << "the state folder is private";
        }
    }
}
