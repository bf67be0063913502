// Fuzz target: the decoding step of the texture loader (MKGfxTextureLoad
// reads the file and hands its bytes to this decoder). Any input must give
// either a whole RGBA picture within the size limit or a clean refusal.
#include <stddef.h>
#include <stdint.h>

#include "mkpng.h"

namespace {
const int kMaxSide = 2048;  // keeps a mutated header from asking for gigabytes
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MKPngImage image;
    if (MKPngDecodeMemory(data, size, kMaxSide, &image)) {
        const bool whole = image.width > 0 && image.height > 0 && image.width <= kMaxSide && image.height <= kMaxSide &&
                           image.pixels.size() == (size_t)image.width * (size_t)image.height * 4;
        if (!whole) __builtin_trap();
        // Read every byte, as the upload does.
        unsigned sum = 0;
        for (unsigned char c : image.pixels) sum += c;
        if (sum == 0xFFFFFFFFu) __builtin_trap();  // keeps the loop
    } else if (image.width != 0 || image.height != 0 || !image.pixels.empty()) {
        __builtin_trap();
    }
    return 0;
}
