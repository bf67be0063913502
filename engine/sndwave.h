// The limits of a sound file, and the checks made before it is decoded, apart
// from the mixer so that they can be fuzzed on their own.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

// The limits of a sound. Sounds are decoded whole into memory at the
// mixer's rate (44100 Hz, 16-bit stereo: 172 KB a second), so their length
// is bounded as well as their file. The game's longest sound is its 40 s
// battle loop and its largest file that loop's 6.7 MB of WAV: a sound may
// last up to 120 s (three times as long; 20.2 MB decoded) and its file may
// be up to 16 MB (twice as large, rounded up to a power of two).
const size_t kSndLargestFile = (size_t)16 << 20;
const double kSndLongestSeconds = 120.0;

// What the checks of a sound file found.
struct SndFileCheck {
    std::string problem;  // why it is refused ("" when it is not), after the file's name
    std::string note;     // something mended, after the file's name ("" when nothing was)
    double seconds = -1;  // the sound's length as the check found it, -1 when unknown
};

// Checks a sound file before it is decoded. Only WAV and MP3 are played (the
// game's sounds are these): anything else gets check->problem. A WAV is
// checked and mended as by SndCheckWave; an MP3's length is found by going
// through its frames as a decoder does (its header may lie), and one longer
// than kSndLongestSeconds gets check->problem.
void SndCheckSound(std::vector<unsigned char>* bytes, SndFileCheck* check);
// Checks a RIFF WAVE file's chunks up to its sound data (other files are
// left alone, with check->seconds -1): sound data cut short, or a header that
// promises more than the file holds, is mended to the data there is (with a
// note), and the sound's length is worked out from its format; a sound
// longer than kSndLongestSeconds gets check->problem.
void SndCheckWave(std::vector<unsigned char>* bytes, SndFileCheck* check);

// "lasts 300 s, longer than a sound may last (120 s)", or "" for a length
// within the limit.
std::string SndLengthProblem(double seconds);
