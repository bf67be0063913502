// Fuzz target: the decoding step of the texture loader (MKGfxTextureLoad
// streams the file into this decoder), with the game's own size limits. Any
// input must give either a whole RGBA picture within the limits or a clean
// refusal with a reason.
#include <stddef.h>
#include <stdint.h>

#include "mkpng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MKPngImage image;
    std::string why;
    if (MKPngDecodeMemory(data, size, 0, &image, &why)) {
        const bool whole = image.width > 0 && image.height > 0 && image.width <= kMKPngLargestSide &&
                           image.height <= kMKPngLargestSide &&
                           (size_t)image.width * (size_t)image.height <= kMKPngLargestPixels &&
                           image.pixels.size() == (size_t)image.width * (size_t)image.height * 4 && why.empty();
        if (!whole) __builtin_trap();
        // Read every byte, as the upload does.
        unsigned sum = 0;
        for (unsigned char c : image.pixels) sum += c;
        if (sum == 0xFFFFFFFFu) __builtin_trap();  // keeps the loop
    } else if (image.width != 0 || image.height != 0 || !image.pixels.empty() || why.empty()) {
        __builtin_trap();
    }
    return 0;
}
