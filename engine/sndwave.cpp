// The checks of a sound file before the mixer decodes it: a WAV header
// against the file, and an upper bound on an MP3's length.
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

// An MPEG audio frame header at `p`: 11 sync bits, then a version, layer,
// bit rate and sample rate that exist. Gives the seconds of sound the frame
// holds and its length in bytes (1 for a free-format frame, whose length
// only the next header tells), or false when the four bytes are not one.
bool Frame(const unsigned char* p, double* seconds, size_t* length) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const unsigned version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const unsigned layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const unsigned bitrateIndex = p[2] >> 4;
    const unsigned rateIndex = (p[2] >> 2) & 3;
    const unsigned padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    // Kilobits a second, by version 1 or not and by layer.
    static const unsigned short kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const unsigned kRates[3] = {44100, 48000, 32000};
    const unsigned rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const unsigned layerIndex = 3 - layer;  // 0: I, 1: II, 2: III
    const unsigned bitrate = kBitrates[version == 3 ? 0 : 1][layerIndex][bitrateIndex] * 1000u;
    const unsigned samples = layerIndex == 0 ? 384 : (layerIndex == 2 && version != 3) ? 576 : 1152;
    *seconds = (double)samples / rate;
    if (bitrate == 0)
        *length = 1;
    else if (layerIndex == 0)
        *length = (12 * bitrate / rate + padding) * 4;
    else
        *length = samples / 8 * bitrate / rate + padding;
    if (*length < 1) *length = 1;
    return true;
}

// An MP3's length can only be told by decoding it, and its header may lie
// (a Xing tag that names a few frames, a first frame at a high bit rate), so
// it is found the way a decoder goes through the file: a frame header, then
// on by the frame's length; a byte on where there is no header. The ID3 tag
// in front is skipped.
double Mp3Seconds(const std::vector<unsigned char>& bytes) {
    size_t at = 0;
    if (bytes.size() >= 10 && memcmp(bytes.data(), "ID3", 3) == 0) {
        const size_t tag = ((size_t)(bytes[6] & 0x7F) << 21) | ((size_t)(bytes[7] & 0x7F) << 14) |
                           ((size_t)(bytes[8] & 0x7F) << 7) | (size_t)(bytes[9] & 0x7F);
        at = 10 + tag + ((bytes[5] & 0x10) ? 10 : 0);
    }
    double total = 0;
    while (at + 4 <= bytes.size()) {
        double seconds = 0;
        size_t length = 1;
        if (Frame(&bytes[at], &seconds, &length)) total += seconds;
        at += length;
    }
    return total;
}

bool LooksLikeMp3(const std::vector<unsigned char>& bytes) {
    if (bytes.size() >= 3 && memcmp(bytes.data(), "ID3", 3) == 0) return true;
    double seconds = 0;
    size_t length = 0;
    return bytes.size() >= 4 && Frame(bytes.data(), &seconds, &length);
}

}  // namespace

void SndCheckSound(std::vector<unsigned char>* input, SndFileCheck* check) {
    if (!input || !check) return;
    SndCheckWave(input, check);
    if (check->seconds >= 0) return;  // a WAV
    if (!LooksLikeMp3(*input)) {
        check->problem = "is not a WAV or MP3 sound";
        return;
    }
    check->seconds = Mp3Seconds(*input);
    check->problem = SndLengthProblem(check->seconds);
}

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
