/*
 * Streams a finished Audio to disk as a WAV file: a 44-byte header whose sizes are worked out up
 * front, then the samples in their interleaved order, with every number passing through the
 * little-endian writers.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace synth {

namespace {

void Put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xffff));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

bool WriteWav(const std::string& path, const Audio& audio) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(audio.samples.size() * 2);
    const uint16_t channels = static_cast<uint16_t>(audio.channels);
    out.write("RIFF", 4);
    // Counts only what follows this field: the remaining 36 header bytes plus the sample data.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);  // size of the format block
    Put16(out, 1);   // integer PCM
    Put16(out, channels);
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * channels * 2);           // bytes per second
    Put16(out, static_cast<uint16_t>(channels * 2));  // bytes per frame
    Put16(out, 16);                                   // bits per sample
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float s : audio.samples) {
        // Clamping has to come before the narrowing cast, where larger values would wrap: 2.0 is
        // written as 32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return static_cast<bool>(out);
}

}  // namespace synth
