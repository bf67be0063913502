// Writing finished audio as 16-bit PCM WAV files.
#pragma once

#include <string>

#include "render.h"

namespace synth {

// Writes 16-bit PCM at 44.1 kHz; returns false when the file cannot be written.
bool WriteWav(const std::string& path, const Audio& audio);

}  // namespace synth
