// PNG decoding for the texture loader, through libpng. Picture files come
// from outside the program, so everything here treats its input as hostile:
// any file that is not a whole, valid PNG within the size limits is refused,
// nothing is written past the pixel buffer, and no buffer larger than the
// limits below is ever asked for.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

// The largest picture decoded. The game's largest pictures are 1920 x 1080
// (the backgrounds); a picture may have four times their pixels (3840 x 2160,
// 33.2 MB as RGBA) and no side longer than 4096 (its widest side, twice,
// rounded up to a power of two).
const int kMKPngLargestSide = 4096;
const size_t kMKPngLargestPixels = (size_t)3840 * 2160;
// The longest picture file read: the largest picture stored without any
// compression (33.2 MB of pixels and row filters), with room for its chunks.
const size_t kMKPngLargestFile = (size_t)36 << 20;

struct MKPngImage {
    int width = 0;
    int height = 0;
    // width x height pixels of 8-bit red, green, blue, alpha; the top row first.
    std::vector<unsigned char> pixels;
};

// Decodes PNG bytes (any colour type, bit depth or interlacing; palettes,
// grey and transparency keys become RGBA, 16-bit channels keep their high
// byte). A picture past the limits above, or wider or taller than maxSide
// pixels (when maxSide > 0), is refused from its header, before any pixel
// buffer is made. False for anything that is not a valid PNG within them;
// `image` is then empty and *why (when given) says what was wrong, as words
// that follow the file's name ("is not a PNG picture").
bool MKPngDecodeMemory(const unsigned char* data, size_t size, int maxSide, MKPngImage* image,
                       std::string* why = nullptr);
// The same for a file, read as it is decoded. A named pipe, a device or a
// folder is refused without waiting, and so is a file longer than
// kMKPngLargestFile.
bool MKPngDecodeFile(const char* path, int maxSide, MKPngImage* image, std::string* why = nullptr);
