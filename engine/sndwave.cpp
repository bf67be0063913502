// The WAV header check of the sound layer.
#include "sndwave.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "mkfile.h"

std::string SndLengthProblem(double seconds) {
    if (!(seconds > kSndLongestSeconds)) return "";
    char text[160];
    snprintf(text, sizeof text, "lasts %.0f s, longer than a sound may last (%.0f s)", seconds, kSndLongestSeconds);
    return text;
}

namespace {

uint32_t Le32(const unsigned char* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
uint16_t Le16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
void PutLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (8 * i));
}

}  // namespace

void SndCheckWave(std::vector<unsigned char>* input, SndFileCheck* check) {
    if (!input || !check) return;
    std::vector<unsigned char>& bytes = *input;
    check->seconds = -1;
    const size_t size = bytes.size();
    if (size < 12 || memcmp(bytes.data(), "RIFF", 4) != 0 || memcmp(bytes.data() + 8, "WAVE", 4) != 0) return;
    check->seconds = 0;
    if ((uint64_t)Le32(&bytes[4]) + 8 > size) PutLe32(&bytes[4], (uint32_t)(size - 8));
    unsigned format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const unsigned char* id = &bytes[at];
        const uint64_t claimed = Le32(&bytes[at + 4]);
        const size_t body = at + 8;
        const size_t there = size - body;
        if (memcmp(id, "fmt ", 4) == 0 && claimed >= 16 && there >= 16) {
            format = Le16(&bytes[body]);
            channels = Le16(&bytes[body + 2]);
            rate = Le32(&bytes[body + 4]);
            bits = Le16(&bytes[body + 14]);
            if (format == 0xFFFE && claimed >= 40 && there >= 26) format = Le16(&bytes[body + 24]);
        } else if (memcmp(id, "data", 4) == 0) {
            uint64_t data = claimed;
            if (claimed > there) {
                // The decoder would play the part there is without a word;
                // the log says why the sound stops short.
                check->note = "is cut short: its header promises " + MKFileSizeText((size_t)claimed) +
                              " of sound, the file holds " + MKFileSizeText(there) + "; the part there is plays";
                PutLe32(&bytes[at + 4], (uint32_t)there);
                data = there;
            }
            // Frames the data holds: ADPCM takes 4 bits a sample, the rest at
            // least a byte.
            if (channels == 0 || rate == 0) return;  // no usable format: the decoder refuses it
            const uint64_t frames = (format == 2 || format == 0x11)
                                        ? data * 2 / channels
                                        : data / ((uint64_t)channels * (bits >= 8 ? bits / 8 : 1));
            check->seconds = (double)frames / rate;
            check->problem = SndLengthProblem(check->seconds);
            return;
        }
        if (claimed > there) return;  // a chunk past the end before any data: the decoder refuses it
        at = body + (size_t)claimed + (claimed & 1);
    }
}
