/*
 * Computes sound one sample at a time. Oscillators, filters and the reverb carry state from call
 * to call, so each needs its own instance per signal and one call per sample, in order. Envelopes
 * and the limiter depend only on their arguments and settings, so they can be evaluated at any
 * time.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace synth {

// These steps never turn a non-zero state into zero. Zero would repeat forever, which is why the
// constructor replaces a zero seed.
float Noise::Next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

namespace {

// Correction for a unit jump of a naive waveform at phase 0, spread over the
// sample either side of the jump.
double PolyBlep(double t, double dt) {
    // Both t and dt are in cycles, with t in [0, 1). At t = 0 the result is -1, which pulls a
    // square's 1 down to 0, the middle of its jump. With dt = 0 neither branch runs, so nothing
    // divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float Oscillator::Tick(double freq) {
    // At most half a cycle per sample, so the single subtraction at the end is enough to wrap the
    // phase. 441 Hz gives 0.01, or 100 samples a cycle.
    const double dt = std::clamp(freq / kSampleRate, 0.0, 0.5);
    const double p = phase_;
    double out = 0.0;
    switch (wave_) {
        case Wave::Sine: out = std::sin(2.0 * kPi * p); break;
        case Wave::Triangle: out = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p; break;
        // The saw drops at the wrap where the square rises, hence the opposite sign.
        case Wave::Saw: out = 2.0 * p - 1.0 - PolyBlep(p, dt); break;
        case Wave::Square:
        case Wave::Pulse: {
            const double w = wave_ == Wave::Square ? 0.5 : std::clamp(width_, 0.05, 0.95);
            out = p < w ? 1.0 : -1.0;
            out += PolyBlep(p, dt);
            // Shifts the phase so that the falling edge at w lands on 0; adding 1 first keeps
            // fmod's argument positive.
            out -= PolyBlep(std::fmod(p + 1.0 - w, 1.0), dt);
            // For w = 0.25 the mean is -0.5, so the levels become 1.5 and -0.5: narrow pulses go
            // past 1.
            out -= 2.0 * w - 1.0;  // a narrow pulse would otherwise sit off centre
            break;
        }
        case Wave::Noise: out = noise_.Next(); break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(out);
}

double Envelope::GateLevel(double t) const {
    // Without a decay the attack rises straight to the sustain level, so the
    // level never jumps from the peak down to it.
    const double peak = decay > 0.0 ? 1.0 : sustain;
    if (t < attack) return peak * t / attack;
    if (decay <= 0.0) return sustain;
    // After `decay` seconds exp(-5), about 0.7% of the drop, is left, and the curve goes on from
    // there without a step.
    return sustain + (1.0 - sustain) * std::exp(-5.0 * (t - attack) / decay);
}

double Envelope::Level(double t, double gate) const {
    if (t < 0.0) return 0.0;
    if (t <= gate) return GateLevel(t);
    // Release starts from the level at gate-off, even in mid-attack: with a decay set, attack 0.1
    // and gate 0.05 it falls from 0.5.
    const double r = t - gate;
    if (release <= 0.0 || r >= release) return 0.0;
    // Exponential fall, bent linearly to land on exactly zero at the end.
    return GateLevel(gate) * std::exp(-4.0 * r / release) * (1.0 - r / release);
}

// The sample history is left alone, so the cutoff can be changed while sound is running without
// restarting the filter.
void Biquad::Set(FilterKind kind, double cutoff, double q) {
    kind_ = kind;
    if (kind == FilterKind::None) return;
    // Staying below half the sample rate keeps sin(w), and so alpha, positive, which the filter
    // needs to be stable.
    const double f = std::clamp(cutoff, 10.0, kSampleRate * 0.45);
    const double w = 2.0 * kPi * f / kSampleRate;
    const double cw = std::cos(w), sw = std::sin(w);
    const double alpha = sw / (2.0 * std::max(q, 0.1));
    const double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
        case FilterKind::LowPass:
            b0 = (1.0 - cw) / 2.0;
            b1 = 1.0 - cw;
            b2 = b0;
            break;
        case FilterKind::HighPass:
            b0 = (1.0 + cw) / 2.0;
            b1 = -(1.0 + cw);
            b2 = b0;
            break;
        case FilterKind::BandPass:  // constant 0 dB peak gain
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
        case FilterKind::None: break;
    }
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

float Biquad::Process(float x) {
    if (kind_ == FilterKind::None) return x;
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

// Feedback runs from 0.7 to 0.98; below 1, the echoes die away.
Reverb::Reverb(double room, double damp)
    : feedback_(0.7 + 0.28 * std::clamp(room, 0.0, 1.0)), damp_(std::clamp(damp, 0.0, 1.0)) {
    // Mutually prime delay lengths (in samples at 44.1 kHz) keep the echoes dense.
    static const int kComb[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllPass[] = {556, 441, 341, 225};
    const int spread[2] = {0, 23};
    for (int ch = 0; ch < 2; ++ch) {
        for (int len : kComb) combs_[ch].push_back(Comb{std::vector<float>(len + spread[ch]), 0, 0});
        for (int len : kAllPass) allPasses_[ch].push_back(AllPass{std::vector<float>(len + spread[ch]), 0});
    }
}

float Reverb::RunComb(Comb& c, float x) const {
    const float out = c.line[c.pos];
    // A one-pole low-pass inside the loop, so each repeat gets duller. With damp 1 the store stays
    // 0 and nothing is fed back.
    c.store = static_cast<float>(out * (1.0 - damp_) + c.store * damp_);
    c.line[c.pos] = static_cast<float>(x + c.store * feedback_);
    if (++c.pos == c.line.size()) c.pos = 0;
    return out;
}

float Reverb::RunAllPass(AllPass& a, float x) {
    const float delayed = a.line[a.pos];
    a.line[a.pos] = x + delayed * 0.5f;
    if (++a.pos == a.line.size()) a.pos = 0;
    return delayed - x;
}

// Gives only the echoes, not the dry input: the left channel stays silent for its shortest comb,
// 1116 samples or about 25 ms.
void Reverb::Process(float inL, float inR, float& outL, float& outR) {
    const float in[2] = {inL, inR};
    float out[2];
    for (int ch = 0; ch < 2; ++ch) {
        // Both channels hear the same mono input; their different delays make the width.
        const float x = (in[0] + in[1]) * 0.015f;
        float sum = 0.0f;
        for (Comb& c : combs_[ch]) sum += RunComb(c, x);
        for (AllPass& a : allPasses_[ch]) sum = RunAllPass(a, sum);
        out[ch] = sum;
    }
    outL = out[0];
    outR = out[1];
}

float SoftLimit(float x, float knee, float ceiling) {
    const float a = std::fabs(x);
    if (a <= knee) return x;
    const float room = ceiling - knee;
    // The slope of tanh at 0 is 1, so the curve leaves the knee without a kink. Knee 0.8 and
    // ceiling 1 turn 1.0 into about 0.95. The ceiling must lie above the knee.
    const float bent = knee + room * std::tanh((a - knee) / room);
    return x < 0 ? -bent : bent;
}

}  // namespace synth
