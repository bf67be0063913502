// ReadPngSize: a picture's size from its PNG header. On its own so that the
// fuzz target can build it alone.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "ecs/pngsize.h"

void ReadPngSize(const char* path, int* width, int* height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!path) return;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return;
    unsigned char header[24];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got != sizeof header || !std::equal(kSignature, kSignature + 8, header)) return;
    // Width and height are the first two big-endian fields of the IHDR
    // chunk, which comes first. A header that is not there, or sizes a PNG
    // cannot have (0, or past 2^31 - 1, which would read as negative), leave
    // the outputs alone as an unreadable file does.
    static const unsigned char kHeaderChunk[4] = {'I', 'H', 'D', 'R'};
    if (!std::equal(kHeaderChunk, kHeaderChunk + 4, header + 12)) return;
    auto bigEndian = [&](int at) {
        return (static_cast<std::uint32_t>(header[at]) << 24) | (static_cast<std::uint32_t>(header[at + 1]) << 16) |
               (static_cast<std::uint32_t>(header[at + 2]) << 8) | header[at + 3];
    };
    const std::uint32_t w = bigEndian(16), h = bigEndian(20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return;
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(h);
}
