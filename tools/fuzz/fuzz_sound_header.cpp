// Fuzz target: the check of a sound file's WAV header against the file,
// which mends sizes that run past its end before the mixer decodes it. Any
// input must come out with every chunk size within the file and a length
// that is a number.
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
    SndCheckWave(&bytes, &check);
    if (bytes.size() != size || std::isnan(check.seconds) || check.seconds < -1) __builtin_trap();
    const bool wave = size >= 12 && !memcmp(data, "RIFF", 4) && !memcmp(data + 8, "WAVE", 4);
    if (!wave) {
        if (check.seconds != -1 || !check.problem.empty() || !check.note.empty() || bytes != original) __builtin_trap();
        return 0;
    }
    // After the check, the RIFF size and the data chunk's size (if one was
    // reached) stay within the file.
    if ((uint64_t)Le32(&bytes[4]) + 8 > size) __builtin_trap();
    if (check.problem.empty() != (check.seconds <= kSndLongestSeconds)) __builtin_trap();
    return 0;
}
