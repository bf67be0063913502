// The PNG decoder behind the texture loader: every PNG format comes out as
// 8-bit RGBA rows top first, and files that are not whole PNGs, or pictures
// larger than allowed, are refused with the reason.
#include <png.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kit_window.h"
#include "mkpng.h"

namespace {

// A small PNG made by libpng's writer. `samples` holds width x height pixels
// of `channels` samples each (16-bit values when depth is 16), top row first.
struct PngLayout {
    int width, height, colourType, depth;
    bool interlaced;
    std::vector<unsigned> samples;
    std::vector<png_color> palette = {};
    std::vector<unsigned char> paletteAlpha = {};  // tRNS of a palette picture
    bool colourKey = false;                        // tRNS of a grey or RGB picture
    png_color_16 key = {};
};

void AppendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

std::vector<unsigned char> EncodePng(const PngLayout& layout) {
    std::vector<unsigned char> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the test picture";
        return {};
    }
    png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, layout.width, layout.height, layout.depth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty()) png_set_PLTE(png, info, layout.palette.data(), (int)layout.palette.size());
    if (!layout.paletteAlpha.empty())
        png_set_tRNS(png, info, layout.paletteAlpha.data(), (int)layout.paletteAlpha.size(), nullptr);
    if (layout.colourKey) png_set_tRNS(png, info, nullptr, 0, &layout.key);
    png_write_info(png, info);
    // Pack each row at the picture's depth (big-endian for 16 bits, most
    // significant bits first below 8).
    const int channels = png_get_channels(png, info);
    std::vector<std::vector<unsigned char>> rows(layout.height);
    for (int y = 0; y < layout.height; ++y) {
        std::vector<unsigned char>& row = rows[y];
        int bits = 0;
        for (int i = 0; i < layout.width * channels; ++i) {
            const unsigned v = layout.samples[(size_t)y * layout.width * channels + i];
            if (layout.depth == 16) {
                row.push_back((unsigned char)(v >> 8));
                row.push_back((unsigned char)v);
            } else if (layout.depth == 8) {
                row.push_back((unsigned char)v);
            } else {
                if (bits % 8 == 0) row.push_back(0);
                row.back() |= (unsigned char)(v << (8 - layout.depth - bits % 8));
                bits += layout.depth;
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_set_interlace_handling(png);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::vector<unsigned char> Rgba(std::initializer_list<unsigned> pixels) {
    std::vector<unsigned char> out;
    for (unsigned p : pixels)  // 0xRRGGBBAA
        out.insert(out.end(),
                   {(unsigned char)(p >> 24), (unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p});
    return out;
}

TEST(PngDecoder, EveryFormatBecomesRgbaTopRowFirst) {
    const struct {
        const char* what;
        PngLayout layout;
        std::vector<unsigned char> expected;
    } cases[] = {
        {"RGBA 8",
         {2, 2, PNG_COLOR_TYPE_RGBA, 8, false, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4}},
         Rgba({0xFF0000FF, 0x00FF0080, 0x0000FF00, 0x01020304})},
        {"RGB 8 with a transparent colour",
         {3, 1, PNG_COLOR_TYPE_RGB, 8, false, {10, 20, 30, 40, 50, 60, 10, 20, 30}, {}, {}, true, {0, 10, 20, 30, 0}},
         Rgba({0x0A141E00, 0x28323CFF, 0x0A141E00})},
        {"palette of 2 bits with alpha",
         {4, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {0, 1, 2, 1}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {0, 128}},
         Rgba({0xFF000000, 0x00FF0080, 0x0000FFFF, 0x00FF0080})},
        {"grey of 1 bit stretches to 0 and 255",
         {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {1, 0, 1}},
         Rgba({0xFFFFFFFF, 0x000000FF, 0xFFFFFFFF})},
        {"grey of 4 bits, interlaced",
         {3, 2, PNG_COLOR_TYPE_GRAY, 4, true, {0, 5, 15, 10, 1, 3}},
         Rgba({0x000000FF, 0x555555FF, 0xFFFFFFFF, 0xAAAAAAFF, 0x111111FF, 0x333333FF})},
        {"grey and alpha of 16 bits keep their high byte",
         {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {0x12FF, 0xFF00, 0xABCD, 0x0180}},
         Rgba({0x121212FF, 0xABABAB01})},
        {"RGBA 16, interlaced: every pixel lands in its place",
         {3, 3, PNG_COLOR_TYPE_RGBA, 16, true, {0x0100, 0, 0, 0xFFFF, 0x0200, 0, 0, 0xFFFF, 0x0300, 0, 0, 0xFFFF,
                                                0x0400, 0, 0, 0xFFFF, 0x0500, 0, 0, 0xFFFF, 0x0600, 0, 0, 0xFFFF,
                                                0x0700, 0, 0, 0xFFFF, 0x0800, 0, 0, 0xFFFF, 0x0900, 0, 0, 0xFFFF}},
         Rgba({0x010000FF, 0x020000FF, 0x030000FF, 0x040000FF, 0x050000FF, 0x060000FF, 0x070000FF, 0x080000FF,
               0x090000FF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> file = EncodePng(c.layout);
        MKPngImage image;
        ASSERT_TRUE(MKPngDecodeMemory(file.data(), file.size(), 0, &image));
        EXPECT_EQ(image.width, c.layout.width);
        EXPECT_EQ(image.height, c.layout.height);
        EXPECT_EQ(image.pixels, c.expected);
    }
}

TEST(PngDecoder, RefusesWhatIsNotAWholePngWithinTheLimit) {
    PngLayout layout{40, 30, PNG_COLOR_TYPE_RGB, 8, false, std::vector<unsigned>(40 * 30 * 3, 77)};
    const std::vector<unsigned char> good = EncodePng(layout);
    MKPngImage image;
    ASSERT_TRUE(MKPngDecodeMemory(good.data(), good.size(), 40, &image));

    std::vector<unsigned char> badCrc = good;
    badCrc[good.size() - 20] ^= 0x55;  // inside the image data
    std::vector<unsigned char> badHeader = good;
    badHeader[18] = 0xFF;  // width far beyond any limit
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        int maxSide;
    } cases[] = {
        {"wider than allowed", good, 39},
        {"cut off in the image data", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2), 0},
        {"only the signature", std::vector<unsigned char>(good.begin(), good.begin() + 8), 0},
        {"image data that fails its check", badCrc, 0},
        {"a header that fails its check", badHeader, 0},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}, 0},
        {"BMP", {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0}, 0},
        {"TGA", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 255}, 0},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MKPngDecodeMemory(c.bytes.data(), c.bytes.size(), c.maxSide, &image));
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
    EXPECT_FALSE(MKPngDecodeFile(nullptr, 0, &image));
}

// The signature and header of a grey PNG of width x height, and no pixels:
// the 45 bytes a hostile file needs to ask for any size.
std::vector<unsigned char> HeaderOnly(png_uint_32 width, png_uint_32 height) {
    std::vector<unsigned char> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the test header";
        return {};
    }
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The size limit is read from the header: a picture past it is refused with
// its size named before any pixel buffer is made (a 16384 x 16384 header
// used to cost a gigabyte of zeroes), one within it gets as far as its
// missing pixels.
TEST(PngDecoder, ASizePastTheLimitIsRefusedFromTheHeader) {
    const struct {
        png_uint_32 width, height;
        const char* why;
    } cases[] = {
        {16384, 16384, "is 16384 x 16384 pixels, more than a picture may have"},
        {0x7FFFFFFF, 1, "more than a picture may have"},
        {4097, 1, "more than a picture may have"},
        {3841, 2160, "more than a picture may have"},  // 4096 a side, but too many pixels
        {3840, 2160, "is damaged"},                    // the largest allowed: read until the pixels run out
        {4096, 2025, "is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<unsigned char> header = HeaderOnly(c.width, c.height);
        MKPngImage image;
        std::string why;
        EXPECT_FALSE(MKPngDecodeMemory(header.data(), header.size(), 0, &image, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_TRUE(image.pixels.empty());
    }
}

using TextureLoad = KitWindowTest;

std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    if (f) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return path;
}

// Only PNG is read, and a picture that decodes but is larger than the
// driver's largest texture is treated as one that did not load: null, and no
// GL error left behind for the next check to halt the game on.
TEST_F(TextureLoad, OtherFormatsAndOversizedPicturesGiveNull) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    PngLayout tooWide{largest + 1, 1, PNG_COLOR_TYPE_GRAY, 8, false, std::vector<unsigned>(largest + 1, 128)};
    std::vector<unsigned char> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // a whole 1 x 1 red BMP
                                      40,  0,   0,  0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    bmp.resize(54, 0);
    bmp.insert(bmp.end(), {0, 0, 255, 0});
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {{"kit_too_wide.png", EncodePng(tooWide)}, {"kit_picture.bmp", bmp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile(c.name, c.bytes);
        EXPECT_EQ(MKGfxTextureLoad(path.c_str()), nullptr);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        unlink(path.c_str());
    }
}

}  // namespace
