// Turns a parsed recipe into finished samples: renders every note, runs the
// echo and the room, wraps a loop's tail around to its start, and masters the
// result to the recipe's ceiling.
#pragma once

#include <vector>

#include "recipe.h"

namespace synth {

struct Audio {
    int channels = 1;
    std::vector<float> samples;  // interleaved, within [-1, 1]
    size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

Audio Render(const Recipe& recipe);

// Adds everything past `frames` back onto the start (modulo `frames`), so a
// track that loops hears the reverb and release of its end at its beginning.
// `stereo` holds interleaved left/right frames; it is cut to `frames` frames.
void WrapLoopTail(std::vector<float>& stereo, size_t frames);

// Scales to the ceiling (dBFS), drives `boostDb` into the soft limiter and
// settles the loudest sample exactly on the ceiling.
void Master(std::vector<float>& samples, double peakDb, double boostDb);

}  // namespace synth
