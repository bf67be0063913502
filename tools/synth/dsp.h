// Building blocks of the sound synthesizer: oscillators, envelopes, filters,
// a small room reverb and the master limiter. Everything works on float
// samples at a fixed sample rate and is deterministic (noise is seeded), so
// the same recipe always renders the same file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Triangle, Saw, Square, Pulse, Noise };
enum class FilterKind { None, LowPass, HighPass, BandPass };

// Small fast generator for noise; seeded per note so renders repeat exactly.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next();  // uniform in [-1, 1)
private:
    uint32_t state_;
};

// One band-limited oscillator. Saw, square and pulse use polyBLEP corrections
// at their jumps so that high notes do not alias into harsh whistles.
class Oscillator {
public:
    Oscillator(Wave wave, double pulseWidth, double phase, uint32_t seed)
        : wave_(wave), width_(pulseWidth), phase_(phase), noise_(seed) {}
    // Advances by one sample at the given frequency (Hz) and returns the sample.
    float Tick(double freq);

private:
    Wave wave_;
    double width_;
    double phase_;
    Noise noise_;
};

// Attack-decay-sustain-release envelope. The gate is open for `gate` seconds;
// attack rises linearly to full level (to the sustain level when there is no
// decay), decay falls exponentially toward the sustain level and release falls
// from wherever the level stood at gate-off to zero.
struct Envelope {
    double attack = 0.005, decay = 0.1, sustain = 1.0, release = 0.05;
    // Level at time t (seconds since note-on) for a gate of the given length.
    double Level(double t, double gate) const;
    // Level while the gate is open (t <= gate).
    double GateLevel(double t) const;
};

// Biquad filter (two poles, two zeros) after the usual audio cookbook forms.
class Biquad {
public:
    void Set(FilterKind kind, double cutoff, double q);
    float Process(float x);

private:
    FilterKind kind_ = FilterKind::None;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A compact stereo room: parallel damped comb filters into series all-passes
// per channel, with slightly different delay lengths left and right.
class Reverb {
public:
    Reverb(double room, double damp);
    void Process(float inL, float inR, float& outL, float& outR);

private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        size_t pos = 0;
    };
    float RunComb(Comb& c, float x) const;
    static float RunAllPass(AllPass& a, float x);
    double feedback_, damp_;
    std::vector<Comb> combs_[2];
    std::vector<AllPass> allPasses_[2];
};

// Memoryless soft limiter: samples below `knee` pass unchanged, louder ones bend
// smoothly toward `ceiling` and never reach it. Having no memory keeps a
// looping track continuous across its seam.
float SoftLimit(float x, float knee, float ceiling);

}  // namespace synth
