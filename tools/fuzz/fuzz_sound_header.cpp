// Fuzz target: the checks of a sound file before the mixer decodes it (a
// WAV header checked and mended against the file, an MP3's length bounded).
// Any input must come out with every size it mended within the file, a
// length that is a number, and a refusal exactly when that length is past
// the limit or the file is neither WAV nor MP3.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <cmath>

#include "sndwave.h"

namespace {

uint32_t Le32(const unsigned char* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<unsigned char> original(data, data + size);
    std::vector<unsigned char> bytes = original;
    SndFileCheck check;
    SndCheckSound(&bytes, &check);
    if (bytes.size() != size || std::isnan(check.seconds) || check.seconds < -1) __builtin_trap();
    const bool wave = size >= 12 && !memcmp(data, "RIFF", 4) && !memcmp(data + 8, "WAVE", 4);
    if (!wave) {
        // Nothing is mended in other files.
        if (bytes != original || !check.note.empty()) __builtin_trap();
        if (check.seconds < 0 && check.problem != "is not a WAV or MP3 sound") __builtin_trap();
        if (check.seconds >= 0 && check.problem.empty() != (check.seconds <= kSndLongestSeconds)) __builtin_trap();
        return 0;
    }
    // After the check the RIFF size stays within the file.
    if ((uint64_t)Le32(&bytes[4]) + 8 > size) __builtin_trap();
    if (check.problem.empty() != (check.seconds <= kSndLongestSeconds)) __builtin_trap();
    return 0;
}
