/*
 * Turns the notes of a Recipe into finished samples. Render adds each note to three stereo buses,
 * then runs the echo, which feeds the reverb, and then the reverb, both ending up in the dry bus.
 * A loop has its tail folded back onto the start, while a one-shot is faded. Mixing down to mono
 * and mastering come last, so that the requested peak holds for the samples that are returned.
 */
#include "render.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// The stereo buses a note writes into: the dry mix and the two effect sends.
struct Buses {
    // Samples are interleaved, left then right, and start at zero so that notes can simply be
    // added.
    explicit Buses(size_t frames) : dry(frames * 2), reverb(frames * 2), echo(frames * 2) {}
    size_t Frames() const { return dry.size() / 2; }
    std::vector<float> dry, reverb, echo;
};

// MIDI note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 Hz.
double NoteFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// One note of one voice, mixed into the buses from its start frame.
void RenderNote(const Note& note, Buses& buses) {
    const Voice& v = note.voice;
    const double length = note.gate + v.env.release;
    const size_t first = static_cast<size_t>(std::llround(note.start * kSampleRate));
    // Besides skipping a note that starts past the end, this keeps the unsigned subtraction below
    // from wrapping around.
    if (first >= buses.Frames()) return;
    const size_t frames = std::min(static_cast<size_t>(std::ceil(length * kSampleRate)), buses.Frames() - first);

    // Unison copies spread evenly in pitch and across the stereo field.
    const int copies = static_cast<int>(v.voices);
    std::vector<Oscillator> osc;
    std::vector<double> ratio, left, right;
    Noise phases(note.seed * 7919u + 17u);
    for (int k = 0; k < copies; ++k) {
        // Runs from -0.5 to 0.5: three copies get -0.5, 0 and 0.5. With spread=20 the outer ones
        // are 10 cents below and above the note.
        const double place = copies > 1 ? static_cast<double>(k) / (copies - 1) - 0.5 : 0.0;
        const double startPhase = copies > 1 || v.wave == Wave::Noise ? 0.5 + 0.5 * phases.Next() : 0.0;
        osc.emplace_back(v.wave, v.width, startPhase, note.seed * 31u + static_cast<unsigned>(k));
        ratio.push_back(std::pow(2.0, v.spread * place / 1200.0));
        const double pan = std::clamp(v.pan + place * (copies > 1 ? 1.0 : 0.0), -1.0, 1.0);
        const double angle = (pan + 1.0) * kPi / 4.0;  // equal-power pan law
        // Dividing by the number of copies keeps a thick unison from getting louder than a single
        // voice at its peak.
        left.push_back(std::cos(angle) / copies);
        right.push_back(std::sin(angle) / copies);
    }

    const double sweepTime = v.sweepTime > 0 ? v.sweepTime : length;
    const double cutoffTime = v.cutoffTime > 0 ? v.cutoffTime : length;
    const bool cutoffMoves = v.filter != FilterKind::None && v.cutoffTo > 0;
    // One filter per channel, because each carries its own state from sample to sample.
    Biquad filter[2];
    filter[0].Set(v.filter, v.cutoff, v.q);
    filter[1].Set(v.filter, v.cutoff, v.q);
    // Scales the saturation so that an input of 1 comes out as 1 whatever the drive.
    const double driveNorm = v.drive > 0 ? std::tanh(1.0 + v.drive) : 1.0;
    const long crush = std::max(1L, std::lround(v.crush));
    const double level = v.gain * note.velocity;
    float heldL = 0, heldR = 0;

    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double pitch = note.midi + v.sweep * std::min(1.0, t / sweepTime);
        // The offset fades exponentially, with about 37% left after one bendTime. The lower bound
        // avoids dividing by zero when bend_time=0.
        if (v.bend != 0) pitch += v.bend * std::exp(-t / std::max(v.bendTime, 1e-4));
        if (v.vibDepth != 0) {
            const double depth = v.vibDecay > 0 ? v.vibDepth * std::exp(-t / v.vibDecay) : v.vibDepth;
            pitch += depth * std::sin(2.0 * kPi * v.vibRate * t);
        }
        const double freq = NoteFrequency(pitch);
        float l = 0, r = 0;
        for (int k = 0; k < copies; ++k) {
            const float s = osc[k].Tick(freq * ratio[k]);
            l += static_cast<float>(s * left[k]);
            r += static_cast<float>(s * right[k]);
        }
        // With crush=4 a new value is taken at frames 0, 4, 8 and so on. The oscillators still
        // advance on every frame, so the pitch doesn't change.
        if (i % crush == 0) {
            heldL = l;
            heldR = r;
        }
        l = heldL;
        r = heldR;
        if (v.drive > 0) {
            l = static_cast<float>(std::tanh(l * (1.0 + v.drive)) / driveNorm);
            r = static_cast<float>(std::tanh(r * (1.0 + v.drive)) / driveNorm);
        }
        // The cutoff is updated every 32 frames rather than on each one, which saves recomputing
        // the filter.
        if (cutoffMoves && i % 32 == 0) {
            // Moves by equal ratios, not equal steps in Hz: from 200 to 3200 it passes 800
            // halfway.
            const double f = v.cutoff * std::pow(v.cutoffTo / v.cutoff, std::min(1.0, t / cutoffTime));
            filter[0].Set(v.filter, f, v.q);
            filter[1].Set(v.filter, f, v.q);
        }
        l = filter[0].Process(l);
        r = filter[1].Process(r);
        // Applied after drive and filter, so gain, velocity and envelope change the loudness but
        // not the amount of saturation.
        const float amp = static_cast<float>(level * v.env.Level(t, note.gate));
        const size_t at = (first + i) * 2;
        buses.dry[at] += l * amp;
        buses.dry[at + 1] += r * amp;
        buses.reverb[at] += static_cast<float>(l * amp * v.reverb);
        buses.reverb[at + 1] += static_cast<float>(r * amp * v.reverb);
        buses.echo[at] += static_cast<float>(l * amp * v.echo);
        buses.echo[at + 1] += static_cast<float>(r * amp * v.echo);
    }
}

// Ping-pong echo: each repeat crosses to the other side and comes back softer.
void AddEcho(const Recipe& recipe, Buses& buses) {
    const size_t delay = static_cast<size_t>(std::llround(recipe.echoTime * kSampleRate));
    const size_t frames = buses.Frames();
    std::vector<float> wet(frames * 2, 0.0f);
    const float fb = static_cast<float>(recipe.echoFeedback);
    // Goes forward in time because each repeat reads the wet signal one delay earlier. A delay
    // longer than the buffer gives no echo.
    for (size_t i = delay; i < frames; ++i) {
        const size_t from = (i - delay) * 2;
        // The first repeat stays on its own side at full send level; the next crosses over, scaled
        // by the feedback. With 0.35 the repeats are 1, 0.35 and 0.1225.
        wet[i * 2] = buses.echo[from] + fb * wet[from + 1];
        wet[i * 2 + 1] = buses.echo[from + 1] + fb * wet[from];
    }
    const float level = static_cast<float>(recipe.echoLevel);
    for (size_t i = 0; i < wet.size(); ++i) {
        buses.dry[i] += wet[i] * level;
        buses.reverb[i] += wet[i] * level * 0.5f;  // repeats sit in the same room
    }
}

// Must run after AddEcho, which adds its repeats to the reverb bus. It covers the tail frames too,
// so WrapLoopTail has the decay to fold back.
void AddReverb(const Recipe& recipe, Buses& buses) {
    Reverb room(recipe.reverbRoom, recipe.reverbDamp);
    const float level = static_cast<float>(recipe.reverbLevel);
    for (size_t i = 0; i < buses.Frames(); ++i) {
        float l = 0, r = 0;
        room.Process(buses.reverb[i * 2], buses.reverb[i * 2 + 1], l, r);
        buses.dry[i * 2] += l * level;
        buses.dry[i * 2 + 1] += r * level;
    }
}

void Fade(std::vector<float>& stereo, double fadeIn, double fadeOut) {
    const size_t frames = stereo.size() / 2;
    // Limited to the length of the sound, so a longer fade stays inside the buffer. Where the two
    // fades overlap, both gains apply.
    const size_t in = std::min(frames, static_cast<size_t>(fadeIn * kSampleRate));
    const size_t out = std::min(frames, static_cast<size_t>(fadeOut * kSampleRate));
    for (size_t i = 0; i < in; ++i) {
        const float g = static_cast<float>(i) / in;
        stereo[i * 2] *= g;
        stereo[i * 2 + 1] *= g;
    }
    for (size_t i = 0; i < out; ++i) {
        // The last frame lands on silence.
        const float g = static_cast<float>(i) / out;
        const size_t at = (frames - 1 - i) * 2;
        stereo[at] *= g;
        stereo[at + 1] *= g;
    }
}

}  // namespace

void WrapLoopTail(std::vector<float>& stereo, size_t frames) {
    // Also guards the remainder below against a zero divisor.
    if (frames == 0) {
        stereo.clear();
        return;
    }
    // A tail longer than the loop goes around more than once: with 100 frames, frame 250 lands on
    // frame 50. The divisor is even, so left stays left.
    for (size_t i = frames * 2; i < stereo.size(); ++i) stereo[i % (frames * 2)] += stereo[i];
    stereo.resize(frames * 2);
}

void Master(std::vector<float>& samples, double peakDb, double boostDb) {
    auto peakOf = [&samples]() {
        float p = 0;
        for (float s : samples) p = std::max(p, std::fabs(s));
        return p;
    };
    const float peak = peakOf();
    // Silence has no peak to scale by and is left as it is.
    if (peak <= 0) return;
    const float ceiling = static_cast<float>(std::pow(10.0, peakDb / 20.0));
    // Brings the peak to the ceiling, then pushes it past by the boost so that the limiter has
    // something to press down.
    const float gain = static_cast<float>(ceiling / peak * std::pow(10.0, boostDb / 20.0));
    for (float& s : samples) s = SoftLimit(s * gain, 0.7f * ceiling, ceiling);
    // Limiting can change the peak, so it is measured again and scaled to meet the ceiling.
    const float settle = ceiling / peakOf();
    for (float& s : samples) s *= settle;
}

Audio Render(const Recipe& recipe) {
    const size_t frames = static_cast<size_t>(std::llround(recipe.length * kSampleRate));
    // A one-shot gets no extra frames, so whatever rings past its length is cut off.
    const size_t tail = recipe.loop ? static_cast<size_t>(std::llround(recipe.tail * kSampleRate)) : 0;
    Buses buses(frames + tail);
    for (const Note& note : recipe.notes) RenderNote(note, buses);
    AddEcho(recipe, buses);
    AddReverb(recipe, buses);

    // Another name for the dry bus, not a copy; by now it holds the effects as well.
    std::vector<float>& mix = buses.dry;
    if (recipe.loop)
        WrapLoopTail(mix, frames);
    else
        Fade(mix, recipe.fadeIn, recipe.fadeOut);

    Audio audio;
    audio.channels = recipe.channels;
    if (recipe.channels == 1) {
        audio.samples.resize(frames);
        for (size_t i = 0; i < frames; ++i) audio.samples[i] = 0.5f * (mix[i * 2] + mix[i * 2 + 1]);
    } else {
        // Moving avoids a copy, and nothing reads the mix after this.
        audio.samples = std::move(mix);
    }
    Master(audio.samples, recipe.peakDb, recipe.boostDb);
    return audio;
}

}  // namespace synth
