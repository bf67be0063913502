// Tests of the sound synthesizer: reading recipes, laying patterns out in
// time, wrapping loops, mastering and writing WAV files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "recipe.h"
#include "render.h"
#include "wav.h"

using namespace synth;

// Middle C is 60 and octaves start at C, so a number is (octave + 1) * 12 plus the semitone: G9
// gives 10 * 12 + 7 = 127 and Bb-1 gives 0 + 10. C#4 and Db4 are two spellings of the same key and
// must agree.
TEST(NoteNames, MapToMidiNumbersAndRejectWhatIsNotANote) {
    const std::pair<const char*, double> good[] = {{"A4", 69}, {"C4", 60},   {"C#4", 61}, {"Db4", 61},
                                                   {"B3", 59}, {"Bb-1", 10}, {"G9", 127}};
    for (const auto& [name, midi] : good) EXPECT_EQ(ParseNoteName(name), midi) << name;

    // The pattern marks x and o have to fail here, since a step that also parsed as a note name
    // would be ambiguous. Lower-case letters, a missing octave, a lone minus and trailing
    // characters are refused too.
    for (const char* bad : {"", "H4", "c4", "C", "C#", "4", "C4x", "C-", "x", "o"})
        EXPECT_THROW(ParseNoteName(bad), std::invalid_argument) << "'" << bad << "'";
}

TEST(RecipeErrors, NameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"bogus 1", 1, "unknown keyword"},
        {"sound length=1\ninstrument a wave=sine gian=2", 2, "unknown setting 'gian'"},
        {"sound length=1\ninstrument a gain=loud", 2, "not a number"},
        {"sound length=1\ninstrument a wave=sawtooth", 2, "unknown wave"},
        {"sound length=1\ninstrument a voices=0", 2, "voices"},
        {"sound length=1\ninstrument a vib_decay=-1", 2, "must not be negative"},
        {"sound length=1\ninstrument a\nplay a legato=-0.5", 3, "must not be negative"},
        {"sound length=1\ninstrument a\ninstrument a", 3, "defined twice"},
        {"sound length=1\n| C4 . |", 2, "outside a pattern"},
        {"sound length=1\nplay nobody at=0", 2, "unknown instrument"},
        {"sound length=1\ninstrument a\nplay a at=-1", 3, "must not be negative"},
        {"instrument a\npattern p a\n\nsection bars=1 play=p", 4, "has no steps"},
        {"instrument a\npattern p a\n| C4 H4 |", 3, "'H4' is not a note"},
        {"instrument a\npattern p a\n| C4*0 |", 3, "repeat count"},
        {"instrument a\npattern p a\n| C4 |\nsection bars=1 play=q", 4, "unknown pattern 'q'"},
        {"instrument a\npattern p a\n| C4 |\nsection bars=1.5 play=p", 4, "whole number of bars"},
        {"sound length=1 peak=0", 1, "below full scale"},
        {"sound length=1 channels=3", 1, "channels"},
        {"sound length=1\necho feedback=1", 2, "feedback"},
        {"sound length=1\ninclude kit.inc", 2, "include is not available"},
        {"sound channels=2\n# nothing to play", 2, "no length"},
        {"instrument a\npattern p a\n| C4 |\nsection bars=10000 play=p", 4, "over ten minutes"},
    };
    for (const Case& c : cases) {
        try {
            ParseRecipe(c.text);
            // Records the failure without leaving the loop, so the remaining cases still run. An
            // exception of another type is not caught here and ends the test.
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const ParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << "\n  said: " << e.what();
        }
    }
}

TEST(Oscillator, EveryWaveSwingsFullyAroundZero) {
    // An off-centre wave wastes headroom and thumps when a note starts or stops.
    struct Case {
        Wave wave;
        double width;
    };
    const Case cases[] = {{Wave::Sine, 0.5},    {Wave::Triangle, 0.5}, {Wave::Saw, 0.5},  {Wave::Square, 0.5},
                          {Wave::Pulse, 0.125}, {Wave::Pulse, 0.3},    {Wave::Noise, 0.5}};
    // A plain +-1 pulse that spends an eighth of its cycle at one level averages 0.75 away from
    // zero, so the mean check passes only if that offset is taken out. The shifted pulse is then
    // lopsided, which is why the span from low to high is measured and not each peak on its own.
    for (const Case& c : cases) {
        Oscillator osc(c.wave, c.width, 0.0, 42);
        const int n = 44100;  // one second: a whole number of 441 Hz cycles
        double sum = 0, low = 0, high = 0;
        for (int i = 0; i < n; ++i) {
            const double s = osc.Tick(441.0);
            sum += s;
            low = std::min(low, s);
            high = std::max(high, s);
        }
        EXPECT_NEAR(sum / n, 0.0, 0.02) << "wave " << static_cast<int>(c.wave) << " width " << c.width;
        EXPECT_GT(high - low, 1.5) << "wave " << static_cast<int>(c.wave);
    }
}

// Each envelope lists attack, decay, sustain and release in that order, with times in seconds.
// Level is sampled over a whole note to check that it starts at zero, reaches zero at gate plus
// release, and never leaps between neighbouring samples.
TEST(Envelope, RisesFromAndFallsBackToSilenceWithoutClicks) {
    struct Case {
        Envelope env;
        double gate;
    };
    const Case cases[] = {
        {{0.005, 0.1, 1.0, 0.05}, 0.3},  // held note
        {{0.001, 0.2, 0.0, 0.1}, 0.05},  // drum: decays, released before it is done
        {{0.2, 0.3, 0.6, 0.4}, 0.1},     // gate closes during the attack
        {{0.01, 0.0, 0.5, 0.2}, 0.2},    // no decay: straight to sustain
    };
    for (const Case& c : cases) {
        const Envelope& e = c.env;
        // The release is counted from the moment the gate closes, even if the attack or decay is
        // unfinished: the third case closes at 0.1 s, half-way up its 0.2 s attack, and must be
        // silent at 0.5 s.
        const double end = c.gate + e.release;
        EXPECT_EQ(e.Level(0.0, c.gate), 0.0);
        EXPECT_NEAR(e.Level(end, c.gate), 0.0, 1e-9);
        // No jump anywhere, gate-off included: one sample never moves the level
        // by more than the attack's own slope allows.
        const double slope = std::max(1.0 / e.attack, 1.0 / e.release) / kSampleRate * 5.0;
        // Starting from zero makes a note that begins above silence count as a jump. In the last
        // case the limit is 100 / 44100 * 5, about 0.011, so dropping from full level to the 0.5
        // sustain in one sample would fail.
        double previous = 0.0, biggest = 0.0;
        // Runs 0.01 s past the end so that a sudden cut to silence at the end of the release is
        // seen too.
        for (double t = 0.0; t <= end + 0.01; t += 1.0 / kSampleRate) {
            const double level = e.Level(t, c.gate);
            biggest = std::max(biggest, std::fabs(level - previous));
            previous = level;
        }
        EXPECT_LE(biggest, slope) << "gate " << c.gate;
    }
}

// (midi, start s, gate s, velocity) of every note, in time order.
using Placed = std::tuple<double, double, double, double>;
static std::vector<Placed> Placement(const Recipe& r) {
    std::vector<Placed> out;
    for (const Note& n : r.notes) out.emplace_back(n.midi, n.start, n.gate, n.velocity);
    // Sorts by start and then by pitch, so the tests do not depend on the order in which the
    // parser stores notes; the pitch settles the order inside a chord.
    std::sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) {
        return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
    });
    return out;
}

TEST(Patterns, LayStepsOutInTime) {
    // Two-second bars of four half-second steps. The pattern is two bars long,
    // played transposed up a tone, then restarted in a one-bar section that
    // fades in from silence.
    const Recipe r = ParseRecipe(R"(
sound tempo=120 steps=4
instrument tone note=A3 legato=1
pattern p tone       # chord held two steps, rest, plain hit | two soft hits, rest, a sharp
| C4+E4 - . x | o*2 . F#4 |
section bars=2 play=p@2
section bars=1 play=p fade=0:1
)");
    // The chord 60 and 64 becomes 62 and 66 through @2, and the hold mark stretches its gate to
    // two steps, 1.0 s. A plain x plays the instrument's own A3, 57 + 2 = 59. In the last section,
    // from 4.0 s, there is no transposition, and the fade gives the hit at 5.5 s a velocity of 1.5
    // / 2 = 0.75. Notes at velocity 0 stay in the list.
    const std::vector<Placed> expected = {
        {62, 0.0, 1.0, 1.0}, {66, 0.0, 1.0, 1.0}, {59, 1.5, 0.5, 1.0}, {59, 2.0, 0.5, 0.5},  {59, 2.5, 0.5, 0.5},
        {68, 3.5, 0.5, 1.0}, {60, 4.0, 1.0, 0.0}, {64, 4.0, 1.0, 0.0}, {57, 5.5, 0.5, 0.75},
    };
    // Exact comparison works because these times and velocities are all multiples of a quarter,
    // which doubles hold without rounding.
    EXPECT_EQ(Placement(r), expected);
    EXPECT_DOUBLE_EQ(r.length, 6.0);  // three bars
}

// One hit in a shared pattern yields a note per instrument. A step lasts 0.5 s, so legato 1 and
// 0.5 give gates of 0.5 s and 0.25 s.
TEST(Patterns, EveryInstrumentOfAPatternPlaysEachStepWithItsOwnSettings) {
    const Recipe r = ParseRecipe(R"(
sound tempo=120 steps=4
instrument body note=D3 legato=1
instrument rattle note=C5 legato=0.5
pattern hit body,rattle gain=0.2
| x . . . |
section bars=1 play=hit
)");
    ASSERT_EQ(r.notes.size(), 2u);
    // The notes start together, so they are told apart by their voice's default note and not by
    // position; comparing addresses on the next line then picks the other one.
    const Note& body = r.notes[0].voice.note == 50 ? r.notes[0] : r.notes[1];
    const Note& rattle = &body == &r.notes[0] ? r.notes[1] : r.notes[0];
    EXPECT_EQ(body.midi, 50);
    EXPECT_EQ(rattle.midi, 72);
    EXPECT_DOUBLE_EQ(body.gate, 0.5);
    EXPECT_DOUBLE_EQ(rattle.gate, 0.25);
    EXPECT_DOUBLE_EQ(body.voice.gain, 0.2);  // the pattern's override reaches both
    EXPECT_DOUBLE_EQ(rattle.voice.gain, 0.2);
}

TEST(Include, SharesInstrumentsAndReportsWhereAnIncludedFileIsWrong) {
    const std::map<std::string, std::string> files = {
        {"kit.inc", "# a shared kit\ninstrument bell note=C#5 gain=-6dB\n"},
        {"broken.inc", "instrument ok\ninstrument bad gain=x\n"},
    };
    // Stands in for the disk. It throws a plain invalid_argument for an unknown name, and the last
    // check of this test requires the parser to turn that into a ParseError.
    const RecipeLoader loader = [&files](const std::string& name) {
        auto it = files.find(name);
        if (it == files.end()) throw std::invalid_argument("cannot read '" + name + "'");
        return it->second;
    };

    const Recipe r = ParseRecipe("sound length=1\ninclude kit.inc\nplay bell len=0.5\n", loader);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].midi, 73);  // the '#' of C#5 is a sharp, not a comment
    // -6 dB is 10^(-6/20), about 0.501 as a linear gain.
    EXPECT_NEAR(r.notes[0].voice.gain, 0.501, 0.001);

    try {
        ParseRecipe("sound length=1\n\ninclude broken.inc\n", loader);
        ADD_FAILURE() << "no error from the broken include";
    } catch (const ParseError& e) {
        // The error's own line is that of the include in the outer recipe; the line inside the
        // included text appears only in the message.
        EXPECT_EQ(e.line(), 3);
        EXPECT_NE(std::string(e.what()).find("in broken.inc: line 2"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ParseRecipe("sound length=1\ninclude missing.inc\n", loader), ParseError);
}

TEST(Loop, TheEndRunsIntoTheStartWithoutAJump) {
    // A tone that starts half-way through a one-second loop and rings on past
    // its end: the part past the end must be heard at the start.
    const Recipe r = ParseRecipe(R"(
sound length=1 channels=1 loop=yes tail=2 peak=-6
instrument tone wave=sine attack=0.01 decay=0 sustain=1 release=0.5
play tone at=0.5 len=1.0 note=A4
)");
    // The tone is held until 1.5 s and released until 2.0 s, so the second half of its life falls
    // past the one-second loop and is folded onto the start.
    const Audio a = Render(r);
    const std::vector<float>& s = a.samples;
    // The tail is folded in and not appended, so the length stays exactly one second. The indexing
    // below relies on this size.
    ASSERT_EQ(s.size(), 44100u);

    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    // Looping plays the first sample right after the last, so that step may be no larger than the
    // largest one between neighbours inside the loop.
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);

    // A window of 4410 samples is 0.1 s, or 44 whole cycles of A4, so the result does not depend
    // on where in a cycle it begins.
    auto rms = [&s](size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i) sum += s[i] * s[i];
        return std::sqrt(sum / count);
    };
    // The ringing tone fills the start as loudly as it did just before the end.
    EXPECT_NEAR(rms(0, 4410), rms(44100 - 4410, 4410), 0.05 * rms(44100 - 4410, 4410));
}

TEST(Loop, TailsLongerThanTheLoopWrapAroundMoreThanOnce) {
    std::vector<float> stereo = {1, 1, 2, 2, 10, 10, 20, 20, 100, 100};
    // Frame k lands on k modulo 2: frames 0, 2 and 4 sum to 1 + 10 + 100 = 111, frames 1 and 3 to
    // 2 + 20 = 22.
    WrapLoopTail(stereo, 2);
    EXPECT_EQ(stereo, (std::vector<float>{111, 111, 22, 22}));
}

TEST(Master, PutsTheLoudestSampleOnTheCeilingAndNothingAbove) {
    const double ceilingDb = -1;
    const float ceiling = static_cast<float>(std::pow(10.0, ceilingDb / 20.0));
    // Whatever the boost, the peak must end at 10^(-1/20), about 0.891, although the input reaches
    // 2.0. Boost may only change how loud the other samples are beside it.
    for (double boostDb : {0.0, 6.0, 12.0}) {
        std::vector<float> s = {0.1f, -2.0f, 0.5f, 1.5f, -0.05f};
        Master(s, ceilingDb, boostDb);
        float loudest = 0;
        for (float v : s) loudest = std::max(loudest, std::fabs(v));
        EXPECT_NEAR(loudest, ceiling, 1e-6) << "boost " << boostDb;
        // Soft limiting keeps the order and signs of the samples.
        EXPECT_LT(s[4], 0.0f);
        EXPECT_LT(s[1], s[4]);
        EXPECT_LT(s[0], s[2]);
        EXPECT_LT(s[2], s[3]);
    }
    std::vector<float> silence(8, 0.0f);
    Master(silence, ceilingDb, 6.0);
    EXPECT_EQ(silence, std::vector<float>(8, 0.0f));  // no division by a zero peak
}

TEST(Wav, WritesA16BitPcmFileAtTheGameRate) {
    const std::string path = ::testing::TempDir() + "synth_test.wav";
    Audio a;
    a.channels = 2;
    a.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};
    ASSERT_TRUE(WriteWav(path, a));

    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. Unsigned bytes
    // matter as well, because negative ones would spoil the shifts and ORs below.
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_EQ(b.size(), 44u + 12u);
    auto u16 = [&b](size_t at) { return b[at] | b[at + 1] << 8; };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | u16(at + 2) << 16); };
    // The cast restores the sign: the stored bits of 32769 read back as -32767.
    auto i16 = [&](size_t at) { return static_cast<int16_t>(u16(at)); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 + 12 - 8 = 48.
    EXPECT_EQ(u32(4), 36u + 12u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);  // PCM
    EXPECT_EQ(u16(22), 2);  // channels
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(28), 44100u * 4);
    EXPECT_EQ(u16(32), 4);  // bytes per frame
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(u32(40), 12u);
    // Full scale maps to +-32767 and anything beyond is held there.
    const int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};
    // Samples begin right after the 44-byte header. 0.5 scales to 16383.5, and lround takes halves
    // away from zero, hence 16384.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(i16(44 + 2 * i), expected[i]) << "sample " << i;
}
