// Sound recipes: a small line-based text format that a person can read and
// edit, parsed into a list of timed notes plus the settings of the mix.
//
//   # comment
//   sound    length=0.6 channels=1 peak=-3 loop=no tempo=144 steps=16
//   reverb   room=0.7 damp=0.4 level=0.8
//   echo     steps=3 feedback=0.35 level=0.6
//   instrument NAME key=value ...        (a reusable voice)
//   play     NAME at=0.1 len=0.3 note=C5 key=value ...   (one note, times in seconds)
//   pattern  NAME INSTRUMENT[,INSTRUMENT...] key=value ...
//   | C2 . - . | x o . x |                 (steps of the pattern above)
//   section  bars=4 play=PATTERN,PATTERN@5 fade=0.2:1
//   include  FILE                          (read another recipe file here)
//
// Pattern steps: a note name ("C4", "F#3", "Bb2"), a chord joined by "+"
// ("C4+E4+G4"), "x" (a hit on the instrument's own note), "o" (a soft hit),
// "." (rest) and "-" (hold the previous note one more step). "TOKEN*N" repeats
// a step N times and "|" only separates bars for the reader. A pattern repeats
// to fill each section it is played in; "@N" transposes it by N semitones and
// "fade=A:B" scales the loudness of the section from A to B.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp.h"

namespace synth {

// Everything that shapes one note: oscillator, envelope, pitch movement,
// filter, colour, placement and effect sends.
struct Voice {
    Wave wave = Wave::Sine;
    double width = 0.5;  // pulse width
    double voices = 1;   // detuned copies (unison)
    double spread = 0;   // detune between the outer copies, cents
    double gain = 0.5;
    double pan = 0;  // -1 left .. 1 right
    Envelope env;
    double note = 60;        // MIDI note of a plain hit ("x")
    double bend = 0;         // start this many semitones off, gliding back...
    double bendTime = 0.05;  // ...with this time constant (s)
    double sweep = 0;        // then drift this many semitones...
    double sweepTime = 0;    // ...over this long (0: the whole note)
    double vibRate = 0;      // wobble rate (Hz)
    double vibDepth = 0;     // wobble depth (semitones)
    double vibDecay = 0;     // wobble dies away with this time constant (0: steady)
    FilterKind filter = FilterKind::None;
    double cutoff = 20000;
    double cutoffTo = 0;    // the cutoff moves here over cutoffTime (0: fixed)
    double cutoffTime = 0;  // 0: over the whole note including its release
    double q = 0.707;
    double drive = 0;     // saturation amount (0: clean)
    double crush = 1;     // hold each sample this many times (lo-fi grit)
    double reverb = 0;    // send to the room
    double echo = 0;      // send to the echo
    double legato = 0.9;  // share of its steps a pattern note keeps the gate open
};

struct Note {
    Voice voice;
    double start = 0;  // seconds
    double gate = 0;   // seconds the gate stays open
    double midi = 60;  // pitch (fractional notes allowed)
    double velocity = 1;
    unsigned seed = 1;
};

struct Recipe {
    double length = 0;  // seconds; 0: the length of the sections
    int channels = 1;
    double peakDb = -1;  // master ceiling (dBFS)
    double boostDb = 0;  // drive into the soft limiter after normalising
    bool loop = false;   // wrap the tail around to the start
    double fadeIn = 0;
    double fadeOut = 0.01;  // one-shots only: fade the very end to silence
    double tail = 3;        // seconds rendered past the end for the loop wrap
    double tempo = 120;     // beats per minute (a beat is a quarter of a bar)
    int stepsPerBar = 16;
    double reverbRoom = 0.6, reverbDamp = 0.4, reverbLevel = 1;
    double echoTime = 0.3, echoFeedback = 0.3, echoLevel = 1;
    std::vector<Note> notes;

    double StepSeconds() const { return 240.0 / tempo / stepsPerBar; }
};

class ParseError : public std::runtime_error {
public:
    ParseError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Returns the text of a file named by "include"; throws std::invalid_argument
// when it cannot be read.
using RecipeLoader = std::function<std::string(const std::string&)>;

// Parses recipe text; throws ParseError naming the line of the first problem.
// Without a loader, "include" is an error.
Recipe ParseRecipe(const std::string& text, const RecipeLoader& loader = {});

// "A4" -> 69, "C#3" -> 49, "Bb-1" -> 10. Throws std::invalid_argument.
double ParseNoteName(const std::string& name);

}  // namespace synth
