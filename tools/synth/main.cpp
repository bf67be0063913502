// vorms_synth: renders one sound recipe (assets/sounds/*.sound) to a WAV file.
//
//   vorms_synth RECIPE OUTPUT.wav
//
// Prints the length and peak of what it wrote; exits non-zero with the recipe
// line at fault when the recipe does not parse.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "recipe.h"
#include "render.h"
#include "wav.h"

namespace {

// Reads a file named by "include", relative to the folder of the recipe.
std::string ReadBeside(const std::string& recipePath, const std::string& name) {
    const size_t slash = recipePath.find_last_of('/');
    const std::string path = slash == std::string::npos ? name : recipePath.substr(0, slash + 1) + name;
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read '" + path + "'");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RECIPE OUTPUT.wav\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the recipe\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    synth::Recipe recipe;
    try {
        const std::string recipePath = argv[1];
        recipe = synth::ParseRecipe(text.str(),
                                    [&recipePath](const std::string& name) { return ReadBeside(recipePath, name); });
    } catch (const synth::ParseError& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    const synth::Audio audio = synth::Render(recipe);
    if (!synth::WriteWav(argv[2], audio)) {
        std::fprintf(stderr, "%s: cannot write the sound\n", argv[2]);
        return 1;
    }
    float peak = 0;
    for (float s : audio.samples) peak = std::fmax(peak, std::fabs(s));
    std::printf("%s: %.3f s, %d channel(s), %zu notes, peak %.2f dBFS\n", argv[2],
                static_cast<double>(audio.Frames()) / synth::kSampleRate, audio.channels, recipe.notes.size(),
                20.0 * std::log10(std::fmax(peak, 1e-9f)));
    return 0;
}
