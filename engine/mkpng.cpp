// PNG decoding through libpng, into 8-bit RGBA rows, top row first.
#include "mkpng.h"

#include <png.h>
#include <stdio.h>
#include <string.h>

#include <new>

namespace {

// No picture is decoded past this many pixels a side, whatever the caller
// allows: 16384 x 16384 RGBA is already a gigabyte.
const int kLargestSide = 16384;
// Files longer than this are not read at all (the game's largest is 240 KB).
const size_t kLargestFile = 64u << 20;
// Ancillary chunks (text, profiles) are skipped past this size.
const png_alloc_size_t kLargestChunk = 1u << 20;

struct Input {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void ReadBytes(png_structp png, png_bytep out, size_t count) {
    Input* in = static_cast<Input*>(png_get_io_ptr(png));
    if (!in || count > in->size - in->at) png_error(png, "file ends early");
    memcpy(out, in->data + in->at, count);
    in->at += count;
}

// Nothing is printed here: the caller reports a picture that did not load.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Everything libpng might jump out of lives in this function, and nothing in
// it has a destructor: the row table and the pixels belong to the caller.
bool Decode(png_structp png, png_infop info, int maxSide, MKPngImage* image, std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, (png_uint_32)maxSide, (png_uint_32)maxSide);
    png_set_chunk_malloc_max(png, kLargestChunk);
    png_read_info(png, info);  // refuses a size over the limits
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    // Every format becomes 8-bit RGBA: palettes, grey below 8 bits and
    // transparency keys are expanded, 16-bit channels keep their high byte
    // (as the game's earlier decoder did), grey is copied to red, green and
    // blue, and pictures without alpha get an opaque one.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = (size_t)width * 4;
    if (png_get_rowbytes(png, info) != rowBytes || png_get_channels(png, info) != 4 ||
        png_get_bit_depth(png, info) != 8)
        return false;
    try {
        image->pixels.resize(rowBytes * height);
        rows->resize(height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = image->pixels.data() + rowBytes * y;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    image->width = (int)width;
    image->height = (int)height;
    return true;
}

}  // namespace

bool MKPngDecodeMemory(const unsigned char* data, size_t size, int maxSide, MKPngImage* image) {
    if (!image) return false;
    *image = MKPngImage();
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    if (maxSide <= 0 || maxSide > kLargestSide) maxSide = kLargestSide;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    Input input{data, size, 0};
    std::vector<png_bytep> rows;
    bool ok = false;
    if (info) {
        png_set_read_fn(png, &input, ReadBytes);
        ok = Decode(png, info, maxSide, image, &rows);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) *image = MKPngImage();
    return ok;
}

bool MKPngDecodeFile(const char* path, int maxSide, MKPngImage* image) {
    if (image) *image = MKPngImage();
    if (!path || !image) return false;
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    bool tooLong = false;
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, file)) > 0;) {
        if (bytes.size() + got > kLargestFile) {
            tooLong = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    fclose(file);
    return !tooLong && MKPngDecodeMemory(bytes.data(), bytes.size(), maxSide, image);
}
