// PNG decoding through libpng, into 8-bit RGBA rows, top row first.
#include "mkpng.h"

#include <png.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <new>

#include "mkfile.h"

namespace {

// Ancillary chunks that are read at all are skipped past this size.
const png_alloc_size_t kLargestChunk = 1u << 20;
// Chunks the decoder has no use for, skipped unread (each kept text or
// profile chunk would cost memory, a compressed one up to kLargestChunk).
const png_byte kIgnoredChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
    "sCAL\0sBIT\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";

// Where the bytes come from: memory, or a file descriptor read as it goes.
struct Input {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    int fd = -1;
    std::string error;  // libpng's reason for giving up
    // The first bytes read (signature and header chunk), so that a picture
    // too large is named as such even when the file gives out right after.
    unsigned char head[33];
    size_t headGot = 0;

    void Keep(const unsigned char* bytes, size_t count) {
        for (size_t i = 0; i < count && headGot < sizeof head; ++i) head[headGot++] = bytes[i];
    }
    // The width and height of the header chunk, when it was read.
    bool HeaderSize(png_uint_32* width, png_uint_32* height) const {
        if (headGot < 24 || memcmp(head + 12, "IHDR", 4) != 0) return false;
        *width = png_get_uint_32(head + 16);
        *height = png_get_uint_32(head + 20);
        return true;
    }
};

void ReadBytes(png_structp png, png_bytep out, size_t count) {
    Input* in = static_cast<Input*>(png_get_io_ptr(png));
    if (!in) png_error(png, "no input");
    if (in->fd >= 0) {
        if (count > in->size - in->at || MKFileReadSome(in->fd, out, count) != count) png_error(png, "file ends early");
    } else {
        if (count > in->size - in->at) png_error(png, "file ends early");
        memcpy(out, in->data + in->at, count);
    }
    in->Keep(out, count);
    in->at += count;
}

void OnError(png_structp png, png_const_charp message) {
    if (Input* in = static_cast<Input*>(png_get_error_ptr(png))) in->error = message ? message : "";
    png_longjmp(png, 1);
}
// Nothing is printed here: the caller reports a picture that did not load.
void OnWarning(png_structp, png_const_charp) {}

std::string SizeText(png_uint_32 width, png_uint_32 height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Why a picture of this size is refused, or "" when it is not.
std::string TooLarge(png_uint_32 width, png_uint_32 height, int maxSide) {
    if (width > (png_uint_32)kMKPngLargestSide || height > (png_uint_32)kMKPngLargestSide ||
        (size_t)width * height > kMKPngLargestPixels)
        return "is " + SizeText(width, height) + ", more than a picture may have (3840 x 2160 pixels, " +
               std::to_string(kMKPngLargestSide) + " a side)";
    if (width > (png_uint_32)maxSide || height > (png_uint_32)maxSide)
        return "is " + SizeText(width, height) + ", larger than the graphics driver's largest texture (" +
               std::to_string(maxSide) + " a side)";
    return "";
}

// Everything libpng might jump out of lives in this function, and nothing in
// it has a destructor: the row table and the pixels belong to the caller.
bool Decode(png_structp png, png_infop info, int maxSide, MKPngImage* image, std::vector<png_bytep>* rows,
            std::string* why) {
    if (setjmp(png_jmpbuf(png))) return false;
    // libpng stops at the header for a side past the limit; the number of
    // pixels is checked here.
    png_set_user_limits(png, (png_uint_32)kMKPngLargestSide, (png_uint_32)kMKPngLargestSide);
    png_set_chunk_malloc_max(png, kLargestChunk);
    png_set_chunk_cache_max(png, 16);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, (int)(sizeof kIgnoredChunks / 5));
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    *why = TooLarge(width, height, maxSide);
    if (!why->empty()) return false;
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
        png_get_bit_depth(png, info) != 8) {
        *why = "has a pixel format that cannot be read";
        return false;
    }
    try {
        image->pixels.resize(rowBytes * height);
        rows->resize(height);
    } catch (const std::bad_alloc&) {
        *why = "does not fit in memory";
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = image->pixels.data() + rowBytes * y;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    image->width = (int)width;
    image->height = (int)height;
    return true;
}

bool DecodeInput(Input* input, int maxSide, MKPngImage* image, std::string* why) {
    if (maxSide <= 0 || maxSide > kMKPngLargestSide) maxSide = kMKPngLargestSide;
    unsigned char signature[8];
    if (input->size - input->at < 8) {
        *why = "is not a PNG picture";
        return false;
    }
    if (input->fd >= 0) {
        if (MKFileReadSome(input->fd, signature, 8) != 8) {
            *why = "is not a PNG picture";
            return false;
        }
    } else {
        memcpy(signature, input->data + input->at, 8);
    }
    input->at += 8;
    input->Keep(signature, 8);
    if (png_sig_cmp(signature, 0, 8) != 0) {
        *why = "is not a PNG picture";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, input, OnError, OnWarning);
    if (!png) {
        *why = "does not fit in memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    bool ok = false;
    if (info) {
        png_set_read_fn(png, input, ReadBytes);
        png_set_sig_bytes(png, 8);
        ok = Decode(png, info, maxSide, image, &rows, why);
        png_uint_32 width = 0, height = 0;
        if (!ok && why->empty() && input->HeaderSize(&width, &height)) *why = TooLarge(width, height, maxSide);
        if (!ok && why->empty()) *why = "is damaged (" + input->error + ")";
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}

}  // namespace

bool MKPngDecodeMemory(const unsigned char* data, size_t size, int maxSide, MKPngImage* image, std::string* why) {
    std::string reason;
    if (why) why->clear();
    if (!image) return false;
    *image = MKPngImage();
    Input input;
    input.data = data;
    input.size = data ? size : 0;
    const bool ok = DecodeInput(&input, maxSide, image, &reason);
    if (!ok) *image = MKPngImage();
    if (why && !ok) *why = reason;
    return ok;
}

bool MKPngDecodeFile(const char* path, int maxSide, MKPngImage* image, std::string* why) {
    if (why) why->clear();
    if (image) *image = MKPngImage();
    if (!image) return false;
    int problem = MK_FILE_OK;
    size_t size = 0;
    const int fd = MKFileOpenRead(path, kMKPngLargestFile, &size, &problem);
    if (fd < 0) {
        if (why) {
            *why = MKFileProblemText(problem);
            if (problem == MK_FILE_TOO_LARGE)
                *why += " a picture file may be (" + MKFileSizeText(kMKPngLargestFile) + ")";
        }
        return false;
    }
    Input input;
    input.fd = fd;
    input.size = size;
    std::string reason;
    const bool ok = DecodeInput(&input, maxSide, image, &reason);
    close(fd);
    if (!ok) *image = MKPngImage();
    if (why && !ok) *why = reason;
    return ok;
}
