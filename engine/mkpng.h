// PNG decoding for the texture loader, through libpng. Picture files come
// from outside the program, so everything here treats its input as hostile:
// any file that is not a whole, valid PNG within the size limit is refused
// and nothing is written past the pixel buffer.
#pragma once
#include <stddef.h>

#include <vector>

struct MKPngImage {
    int width = 0;
    int height = 0;
    // width x height pixels of 8-bit red, green, blue, alpha; the top row first.
    std::vector<unsigned char> pixels;
};

// Decodes PNG bytes (any colour type, bit depth or interlacing; palettes,
// grey and transparency keys become RGBA, 16-bit channels keep their high
// byte). A picture wider or taller than maxSide pixels (when maxSide > 0) is
// refused before its pixels are read. False for anything that is not a valid
// PNG; `image` is then empty.
bool MKPngDecodeMemory(const unsigned char* data, size_t size, int maxSide, MKPngImage* image);
// The same for a file; false also when it cannot be read.
bool MKPngDecodeFile(const char* path, int maxSide, MKPngImage* image);
