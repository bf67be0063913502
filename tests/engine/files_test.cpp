// Files the game reads and writes are opened without waiting and only when
// they are regular files: a named pipe, a device or a folder in a picture's,
// a sound's or the log's place is refused at once with its reason, and so is
// a file past its reader's limit. Pictures load from paths of any length.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit_window.h"
#include "mkfile.h"
#include "mkpng.h"
#include "sndlayer.h"

namespace fs = std::filesystem;

namespace {

// A folder of this test alone, with a named pipe, a folder, a link to a
// device and a sparse file of 40 MB (past every reader's limit) in it.
class OddFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / ("vorms-files-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "folder");
        ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", root / "zero");
        std::ofstream(root / "huge").close();
        fs::resize_file(root / "huge", (size_t)40 << 20);
        std::ofstream(root / "small") << "eight by";
    }
    void TearDown() override { fs::remove_all(root); }
    std::string Path(const char* name) const { return (root / name).string(); }
    fs::path root;
};

TEST_F(OddFiles, ReadersRefuseWhatIsNotARegularFileWithinTheirLimit) {
    const struct {
        const char* name;
        int problem;
        const char* why;  // in the picture's and the sound's reasons
    } cases[] = {
        {"pipe", MK_FILE_NOT_REGULAR, "is a named pipe, a device or a folder, not a file"},
        {"folder", MK_FILE_NOT_REGULAR, "not a file"},
        {"zero", MK_FILE_NOT_REGULAR, "not a file"},
        {"missing", MK_FILE_MISSING, "is missing"},
        {"huge", MK_FILE_TOO_LARGE, "is larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes;
        int problem = MK_FILE_OK;
        EXPECT_FALSE(MKFileRead(Path(c.name).c_str(), (size_t)16 << 20, &bytes, &problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_TRUE(bytes.empty());

        MKPngImage image;
        std::string why;
        EXPECT_FALSE(MKPngDecodeFile(Path(c.name).c_str(), 0, &image, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;

        SndFileCheck check;
        EXPECT_FALSE(SndReadSoundFile(Path(c.name).c_str(), &bytes, &check));
        EXPECT_NE(check.problem.find(c.why), std::string::npos) << check.problem;
    }
    std::vector<unsigned char> bytes;
    int problem = MK_FILE_OK;
    EXPECT_TRUE(MKFileRead(Path("small").c_str(), 8, &bytes, &problem));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "eight by");
    EXPECT_FALSE(MKFileRead(Path("small").c_str(), 7, &bytes, &problem));
    EXPECT_EQ(problem, MK_FILE_TOO_LARGE);
}

// The log's writer: a regular file is emptied (or made), anything else is
// refused without waiting, a pipe with a reader on it too, and left as it was.
TEST_F(OddFiles, TheWriterTakesOnlyARegularFile) {
    const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(mkfifo(Path("lonely pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        int problem;
    } cases[] = {
        {"small", MK_FILE_OK},
        {"new", MK_FILE_OK},
        {"pipe", MK_FILE_NOT_REGULAR},
        {"lonely pipe", MK_FILE_NOT_REGULAR},
        {"folder", MK_FILE_NOT_REGULAR},
        {"zero", MK_FILE_NOT_REGULAR},
        {"no folder/log.txt", MK_FILE_MISSING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int problem = -1;
        const int fd = MKFileOpenWrite(Path(c.name).c_str(), &problem);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(fd >= 0, c.problem == MK_FILE_OK);
        if (fd < 0) continue;
        EXPECT_EQ(write(fd, "x", 1), 1);
        close(fd);
        EXPECT_EQ(fs::file_size(root / c.name), 1u);
    }
    EXPECT_TRUE(fs::is_fifo(root / "pipe"));
    close(reader);
}

using LongPaths = KitWindowTest;

// Nothing in the kit caps a path's length: a picture 300 characters deep
// loads like any other (it used to stop at 255).
TEST_F(LongPaths, APictureThreeHundredCharactersDeepLoads) {
    fs::path folder = fs::path(::testing::TempDir()) / ("vorms-long-" + std::to_string(getpid()));
    const fs::path top = folder;
    while (folder.string().size() < 300) folder /= std::string(40, 'd');
    fs::create_directories(folder);
    const std::string path = (folder / "picture.png").string();
    ASSERT_GT(path.size(), 300u);
    // A 1 x 1 red PNG: signature, header, one row, end.
    static const unsigned char kPng[] = {
        0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I',  'H',  'D',  'R',  0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0D, 'I',  'D',  'A',  'T',  0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
        0x56, 0xC7, 0x2F, 0x0D, 0x00, 0x00, 0x00, 0x00, 'I',  'E',  'N',  'D',  0xAE, 0x42, 0x60, 0x82};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    MKGfxTexture* texture = MKGfxTextureLoad(path.c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 1);
    EXPECT_STREQ(texture->fileName, path.c_str());
    MKGfxTextureUnload(texture);
    fs::remove_all(top);
}

}  // namespace
