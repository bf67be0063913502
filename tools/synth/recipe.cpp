/*
 * Turns recipe text into a Recipe in one pass: Parser goes line by line, keeps instruments and
 * patterns by name, and appends notes as soon as a play or section line asks for them. With no
 * look-ahead, an instrument must come before the lines that use it, a pattern before its section,
 * and the tempo before anything counted in steps. Helpers report trouble as std::invalid_argument
 * without a position, and RunText adds the line number by rethrowing it as a ParseError. Included
 * files run through the same Parser and share its state.
 */
#include "recipe.h"

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace synth {

namespace {

std::vector<std::string> SplitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// An empty part in the middle is kept ("a,,b" gives three parts), but a separator at the very end
// adds none ("a,b," gives two) and empty text gives no parts.
std::vector<std::string> SplitOn(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

// A plain number; "-6dB" gives the matching linear factor (about 0.5).
double ParseNumber(const std::string& text, bool allowDecibels) {
    std::string s = text;
    bool decibels = false;
    // A bare "dB" is too short to lose its suffix, so it goes on to fail as a number.
    if (allowDecibels && s.size() > 2 && s.compare(s.size() - 2, 2, "dB") == 0) {
        decibels = true;
        s.resize(s.size() - 2);
    }
    size_t used = 0;
    double v = 0;
    try {
        v = std::stod(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stod stops at the first character it can't use, so comparing `used` with the size refuses
    // "12abc". It also accepts "inf" and "nan", which the finite test refuses.
    if (used == 0 || used != s.size() || !std::isfinite(v))
        throw std::invalid_argument("'" + text + "' is not a number");
    return decibels ? std::pow(10.0, v / 20.0) : v;
}

bool ParseYesNo(const std::string& s) {
    if (s == "yes") return true;
    if (s == "no") return false;
    throw std::invalid_argument("'" + s + "' is not yes or no");
}

// Ties a key to a function that returns a reference to the field. A function rather than a member
// pointer, because some fields sit one level down in Voice::env.
struct VoiceField {
    const char* key;
    double& (*field)(Voice&);
};

#define VOICE_FIELD(key, expr)                        \
    {                                                 \
        key, [](Voice& v) -> double& { return expr; } \
    }
// The numeric settings that ApplyVoiceKey can look up. A new numeric field of Voice needs an entry
// here before recipes can set it; range rules go in CheckVoice.
const VoiceField kVoiceFields[] = {
    VOICE_FIELD("width", v.width),
    VOICE_FIELD("voices", v.voices),
    VOICE_FIELD("spread", v.spread),
    VOICE_FIELD("gain", v.gain),
    VOICE_FIELD("pan", v.pan),
    VOICE_FIELD("attack", v.env.attack),
    VOICE_FIELD("decay", v.env.decay),
    VOICE_FIELD("sustain", v.env.sustain),
    VOICE_FIELD("release", v.env.release),
    VOICE_FIELD("bend", v.bend),
    VOICE_FIELD("bend_time", v.bendTime),
    VOICE_FIELD("sweep", v.sweep),
    VOICE_FIELD("sweep_time", v.sweepTime),
    VOICE_FIELD("vib_rate", v.vibRate),
    VOICE_FIELD("vib_depth", v.vibDepth),
    VOICE_FIELD("vib_decay", v.vibDecay),
    VOICE_FIELD("cutoff", v.cutoff),
    VOICE_FIELD("cutoff_to", v.cutoffTo),
    VOICE_FIELD("cutoff_time", v.cutoffTime),
    VOICE_FIELD("q", v.q),
    VOICE_FIELD("drive", v.drive),
    VOICE_FIELD("crush", v.crush),
    VOICE_FIELD("reverb", v.reverb),
    VOICE_FIELD("echo", v.echo),
    VOICE_FIELD("legato", v.legato),
};
#undef VOICE_FIELD

Wave ParseWave(const std::string& s) {
    static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},   {"triangle", Wave::Triangle},
                                                       {"saw", Wave::Saw},     {"square", Wave::Square},
                                                       {"pulse", Wave::Pulse}, {"noise", Wave::Noise}};
    auto it = kWaves.find(s);
    if (it == kWaves.end()) throw std::invalid_argument("unknown wave '" + s + "'");
    return it->second;
}

FilterKind ParseFilter(const std::string& s) {
    static const std::map<std::string, FilterKind> kFilters = {{"none", FilterKind::None},
                                                               {"lowpass", FilterKind::LowPass},
                                                               {"highpass", FilterKind::HighPass},
                                                               {"bandpass", FilterKind::BandPass}};
    auto it = kFilters.find(s);
    if (it == kFilters.end()) throw std::invalid_argument("unknown filter '" + s + "'");
    return it->second;
}

// Sets one voice setting; returns false when the key is not a voice setting.
bool ApplyVoiceKey(Voice& v, const std::string& key, const std::string& value) {
    if (key == "wave") {
        v.wave = ParseWave(value);
    } else if (key == "filter") {
        v.filter = ParseFilter(value);
    } else if (key == "note") {
        v.note = ParseNoteName(value);
    } else {
        for (const VoiceField& f : kVoiceFields) {
            if (key == f.key) {
                // Decibels are accepted for every numeric voice setting, so gain=-6dB stores about
                // 0.5 and reverb=-20dB stores 0.1.
                f.field(v) = ParseNumber(value, true);
                return true;
            }
        }
        return false;
    }
    return true;
}

// Runs once all the overrides of a line are in, so the order of keys doesn't matter. RenderNote
// relies on these limits: it divides by the number of copies and by the cutoff. A cutoffTo of 0 is
// allowed because it means the cutoff stays put.
void CheckVoice(const Voice& v) {
    if (v.voices < 1 || v.voices > 16) throw std::invalid_argument("voices must be 1 to 16");
    if (v.crush < 1) throw std::invalid_argument("crush must be 1 or more");
    for (double t :
         {v.env.attack, v.env.decay, v.env.release, v.bendTime, v.sweepTime, v.vibDecay, v.cutoffTime, v.legato})
        if (t < 0) throw std::invalid_argument("times and legato must not be negative");
    if (v.cutoff <= 0 || v.cutoffTo < 0) throw std::invalid_argument("cutoff must be positive");
}

// One slot of a pattern. A Hold has no pitch of its own; Expand uses it to lengthen the hit before
// it.
struct Step {
    enum Kind { Rest, Hold, Hit } kind = Rest;
    std::vector<double> midi;  // empty: the instrument's own note
    double velocity = 1;
};

// The voices are finished copies with the pattern's overrides applied, and each hit sounds on
// every one of them. The steps arrive later, from the "|" lines that follow the pattern line.
struct Pattern {
    std::vector<Voice> voices;
    std::vector<Step> steps;
};

Step ParseStep(const std::string& token) {
    Step step;
    if (token == ".") return step;
    if (token == "-") {
        step.kind = Step::Hold;
        return step;
    }
    step.kind = Step::Hit;
    // A hit with no pitches is how "x" and "o" ask for the instrument's own note; Expand fills it
    // in for each voice.
    if (token == "x") return step;
    if (token == "o") {
        step.velocity = 0.5;
        return step;
    }
    for (const std::string& name : SplitOn(token, '+')) step.midi.push_back(ParseNoteName(name));
    return step;
}

void AppendSteps(Pattern& pattern, const std::string& line) {
    std::string text = line;
    // Bars become spaces so that "|C2" without a gap still splits into a clean token.
    for (char& c : text)
        if (c == '|') c = ' ';
    // The repeat applies to the token, not to its length: "C2*3" is three separate hits, while "C2
    // -*3" is one note held for four steps.
    for (const std::string& word : SplitWords(text)) {
        std::string token = word;
        long count = 1;
        const size_t star = word.find('*');
        if (star != std::string::npos) {
            token = word.substr(0, star);
            const double n = ParseNumber(word.substr(star + 1), false);
            if (n < 1 || n != std::floor(n) || n > 4096)
                throw std::invalid_argument("bad repeat count in '" + word + "'");
            // The checks above leave a whole number from 1 to 4096, so the cast loses nothing.
            count = static_cast<long>(n);
        }
        const Step step = ParseStep(token);
        pattern.steps.insert(pattern.steps.end(), count, step);
    }
}

// A comment runs from a '#' that starts a word to the end of the line; a '#'
// inside a word is a sharp ("F#3").
size_t CommentStart(const std::string& line) {
    // The cast to unsigned char matters because isspace is undefined for negative values, which
    // bytes outside ASCII can give.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return i;
    return line.size();
}

// Longest sound (with its loop tail) rendered, in seconds: far beyond any game
// track, short enough that a typo like bars=10000 gives an error, not a
// memory failure.
constexpr double kLongest = 600;

// Holds the state of one parse. Run adds to recipe_ and the name tables without clearing them, so
// each text needs a fresh Parser.
class Parser {
public:
    explicit Parser(const RecipeLoader& loader) : loader_(loader) {}

    Recipe Run(const std::string& text) {
        const int lines = RunText(text);
        // An explicit length wins over the sections; without one, the sound ends where the last
        // section does.
        if (recipe_.length <= 0) recipe_.length = songEnd_;
        if (recipe_.length <= 0) throw ParseError(lines, "the sound has no length (set sound length= or add sections)");
        // The tail counts even when the sound doesn't loop: length=598 with the default tail of 3
        // makes 601 and is refused. Errors found here concern the whole text, so they carry its
        // last line number.
        if (recipe_.length + recipe_.tail > kLongest)
            throw ParseError(lines, "the sound with its tail lasts over ten minutes");
        return recipe_;
    }

private:
    // Parses every line of one text; returns the number of lines.
    int RunText(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            // Cut before parsing, so a line with just a comment becomes blank and is skipped by
            // ParseLine.
            line.resize(CommentStart(line));
            try {
                ParseLine(line);
            } catch (const std::invalid_argument& e) {
                // A ParseError is not an invalid_argument, so this catch can't number the same
                // error twice.
                throw ParseError(number, e.what());
            }
        }
        // Closes a pattern left open at the end of an included file; otherwise step lines after
        // the include would be added to it.
        current_ = nullptr;
        return number;
    }

    // Reads another recipe file in place, for instruments shared by several sounds.
    void Include(const std::vector<std::string>& words) {
        if (words.size() != 1) throw std::invalid_argument("include takes one file name");
        if (!loader_) throw std::invalid_argument("include is not available here");
        // Stops a file that includes itself: the ninth level throws instead of recursing without
        // end. The depth isn't wound back on an error, since the error ends the parse.
        if (++depth_ > 8) throw std::invalid_argument("includes nest too deeply");
        try {
            // The name is handed over as written, also from a nested include, so the loader
            // decides which folder it belongs to.
            RunText(loader_(words[0]));
        } catch (const ParseError& e) {
            throw std::invalid_argument("in " + words[0] + ": " + e.what());
        }
        --depth_;
    }

    void ParseLine(const std::string& line) {
        const std::vector<std::string> words = SplitWords(line);
        // Returns before current_ is cleared, so blank and comment lines may stand between the
        // step lines of a pattern.
        if (words.empty()) return;
        const std::string& keyword = words[0];
        if (keyword[0] == '|') {
            if (!current_) throw std::invalid_argument("pattern steps outside a pattern");
            // Gets the whole line rather than the split words, because the first step may be glued
            // to the opening bar.
            AppendSteps(*current_, line);
            return;
        }
        // Any line with a keyword ends the open pattern, even when that keyword turns out to be
        // unknown.
        current_ = nullptr;
        const std::vector<std::string> rest(words.begin() + 1, words.end());
        if (keyword == "sound")
            ParseSound(rest);
        else if (keyword == "reverb")
            ParseReverb(rest);
        else if (keyword == "echo")
            ParseEcho(rest);
        else if (keyword == "instrument")
            ParseInstrument(rest);
        else if (keyword == "play")
            ParsePlay(rest);
        else if (keyword == "pattern")
            ParsePattern(rest);
        else if (keyword == "section")
            ParseSection(rest);
        else if (keyword == "include")
            Include(rest);
        else
            throw std::invalid_argument("unknown keyword '" + keyword + "'");
    }

    // Splits at the first "=", so a value may contain further ones. Both sides must be non-empty.
    static void SplitKeyValue(const std::string& word, std::string& key, std::string& value) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == word.size())
            throw std::invalid_argument("expected key=value, got '" + word + "'");
        key = word.substr(0, eq);
        value = word.substr(eq + 1);
    }

    static std::invalid_argument UnknownKey(const std::string& key) {
        return std::invalid_argument("unknown setting '" + key + "'");
    }

    // May appear more than once: later values replace earlier ones and the rest stay. A change of
    // tempo or steps affects the lines after it, not notes already placed.
    void ParseSound(const std::vector<std::string>& words) {
        Recipe& r = recipe_;
        for (const std::string& w : words) {
            std::string key, value;
            SplitKeyValue(w, key, value);
            // Handled ahead of the other keys because its value is yes or no and would fail as a
            // number.
            if (key == "loop") {
                r.loop = ParseYesNo(value);
                continue;
            }
            const double v = ParseNumber(value, false);
            if (key == "length")
                r.length = v;
            else if (key == "channels")
                r.channels = static_cast<int>(v);
            else if (key == "peak")
                r.peakDb = v;
            else if (key == "boost")
                r.boostDb = v;
            else if (key == "fade_in")
                r.fadeIn = v;
            else if (key == "fade_out")
                r.fadeOut = v;
            else if (key == "tail")
                r.tail = v;
            else if (key == "tempo")
                r.tempo = v;
            else if (key == "steps")
                r.stepsPerBar = static_cast<int>(v);
            else
                throw UnknownKey(key);
        }
        if (r.channels != 1 && r.channels != 2) throw std::invalid_argument("channels must be 1 or 2");
        // StepSeconds divides by both. With tempo=144 and steps=16 a step lasts 240 / 144 / 16,
        // about 0.104 s.
        if (r.tempo <= 0 || r.stepsPerBar <= 0) throw std::invalid_argument("tempo and steps must be positive");
        if (r.peakDb >= 0) throw std::invalid_argument("peak must stay below full scale (negative dB)");
        if (r.length < 0 || r.tail < 0 || r.fadeIn < 0 || r.fadeOut < 0)
            throw std::invalid_argument("times must not be negative");
    }

    void ParseReverb(const std::vector<std::string>& words) {
        for (const std::string& w : words) {
            std::string key, value;
            SplitKeyValue(w, key, value);
            // Decibels make sense for the level alone; "room" and "damp" must be plain numbers.
            const double v = ParseNumber(value, key == "level");
            if (key == "room")
                recipe_.reverbRoom = v;
            else if (key == "damp")
                recipe_.reverbDamp = v;
            else if (key == "level")
                recipe_.reverbLevel = v;
            else
                throw UnknownKey(key);
        }
    }

    // An echo given in steps is turned into seconds at once, with the tempo known so far: steps=3
    // at tempo=144 and 16 steps per bar is 0.3125 s. A later sound line doesn't change it.
    void ParseEcho(const std::vector<std::string>& words) {
        for (const std::string& w : words) {
            std::string key, value;
            SplitKeyValue(w, key, value);
            const double v = ParseNumber(value, key == "level");
            if (key == "time")
                recipe_.echoTime = v;
            else if (key == "steps")
                recipe_.echoTime = v * recipe_.StepSeconds();
            else if (key == "feedback")
                recipe_.echoFeedback = v;
            else if (key == "level")
                recipe_.echoLevel = v;
            else
                throw UnknownKey(key);
        }
        if (recipe_.echoTime <= 0) throw std::invalid_argument("echo time must be positive");
        // At a feedback of 1 or more the repeats would not die away.
        if (recipe_.echoFeedback < 0 || recipe_.echoFeedback >= 1)
            throw std::invalid_argument("echo feedback must be at least 0 and below 1");
    }

    // The reference points into instruments_; callers copy the voice before changing it, so
    // overrides stay with one note or pattern.
    const Voice& FindInstrument(const std::string& name) const {
        auto it = instruments_.find(name);
        if (it == instruments_.end()) throw std::invalid_argument("unknown instrument '" + name + "'");
        return it->second;
    }

    // Applies key=value overrides to a voice; keys in `extra` are handed back instead.
    static void ApplyOverrides(Voice& v, const std::vector<std::string>& words, size_t from,
                               std::map<std::string, std::string>* extra = nullptr) {
        for (size_t i = from; i < words.size(); ++i) {
            std::string key, value;
            SplitKeyValue(words[i], key, value);
            if (ApplyVoiceKey(v, key, value)) continue;
            // `extra` must come filled with the keys it accepts and their defaults. A key that is
            // also a voice setting would not get this far, as ApplyVoiceKey takes it first.
            if (extra && extra->count(key)) {
                (*extra)[key] = value;
                continue;
            }
            throw UnknownKey(key);
        }
        // Checked after the loop, and also when there are no overrides.
        CheckVoice(v);
    }

    void ParseInstrument(const std::vector<std::string>& words) {
        if (words.empty()) throw std::invalid_argument("instrument needs a name");
        // The names are shared across includes, so reading a file of instruments twice stops here.
        if (instruments_.count(words[0])) throw std::invalid_argument("instrument '" + words[0] + "' is defined twice");
        Voice v;
        ApplyOverrides(v, words, 1);
        // Stored last, so a voice that fails its checks doesn't enter the table.
        instruments_[words[0]] = v;
    }

    void ParsePlay(const std::vector<std::string>& words) {
        if (words.empty()) throw std::invalid_argument("play needs an instrument");
        Note n;
        n.voice = FindInstrument(words[0]);
        // The timing keys a play line takes on top of the voice settings, with the values used
        // when they are left out.
        std::map<std::string, std::string> timing = {{"at", "0"}, {"len", "0"}, {"vel", "1"}};
        ApplyOverrides(n.voice, words, 1, &timing);
        n.start = ParseNumber(timing["at"], false);
        n.gate = ParseNumber(timing["len"], false);
        n.velocity = ParseNumber(timing["vel"], false);
        if (n.start < 0 || n.gate < 0) throw std::invalid_argument("at and len must not be negative");
        // Read after the overrides, so note=C5 on the play line sets the pitch.
        n.midi = n.voice.note;
        n.seed = ++seed_;
        recipe_.notes.push_back(n);
    }

    void ParsePattern(const std::vector<std::string>& words) {
        if (words.size() < 2) throw std::invalid_argument("pattern needs a name and an instrument");
        if (patterns_.count(words[0])) throw std::invalid_argument("pattern '" + words[0] + "' is defined twice");
        Pattern p;
        // Each instrument gets its own copy with the same overrides, so "lead,bass gain=0.3" sets
        // the gain of both.
        for (const std::string& name : SplitOn(words[1], ',')) {
            Voice v = FindInstrument(name);
            ApplyOverrides(v, words, 2);
            p.voices.push_back(v);
        }
        // The pointer stays valid while more patterns are added, because std::map doesn't move its
        // elements.
        current_ = &(patterns_[words[0]] = p);
    }

    // Collects all keys first and acts afterwards, so they may come in any order. A section
    // without "play" is silence of the given length.
    void ParseSection(const std::vector<std::string>& words) {
        double bars = 0, fadeFrom = 1, fadeTo = 1;
        std::vector<std::string> plays;
        for (const std::string& w : words) {
            std::string key, value;
            SplitKeyValue(w, key, value);
            if (key == "bars") {
                bars = ParseNumber(value, false);
            } else if (key == "play") {
                plays = SplitOn(value, ',');
            } else if (key == "fade") {
                const std::vector<std::string> ends = SplitOn(value, ':');
                if (ends.size() != 2) throw std::invalid_argument("fade is FROM:TO");
                fadeFrom = ParseNumber(ends[0], false);
                fadeTo = ParseNumber(ends[1], false);
            } else {
                throw UnknownKey(key);
            }
        }
        // Also catches a missing "bars", which leaves the 0 set above.
        if (bars <= 0 || bars != std::floor(bars)) throw std::invalid_argument("section needs a whole number of bars");
        const long total = static_cast<long>(bars) * recipe_.stepsPerBar;
        for (const std::string& ref : plays) {
            // "bass@5" gives the name "bass" and a transpose of 5; without "@" the whole text is
            // the name. Negative and fractional semitones work too.
            const size_t at = ref.find('@');
            const std::string name = ref.substr(0, at);
            const double transpose = at == std::string::npos ? 0.0 : ParseNumber(ref.substr(at + 1), false);
            auto it = patterns_.find(name);
            if (it == patterns_.end()) throw std::invalid_argument("unknown pattern '" + name + "'");
            // Expand takes a remainder by the number of steps, so an empty pattern would divide by
            // zero.
            if (it->second.steps.empty()) throw std::invalid_argument("pattern '" + name + "' has no steps");
            Expand(it->second, total, transpose, fadeFrom, fadeTo);
        }
        // Moved on after all patterns are laid out, so they start together. Four bars of 16 steps
        // at tempo 120 add 64 * 0.125 = 8 s.
        songEnd_ += total * recipe_.StepSeconds();
    }

    // Lays a pattern over `total` steps from the current song position.
    void Expand(const Pattern& p, long total, double transpose, double fadeFrom, double fadeTo) {
        const double step = recipe_.StepSeconds();
        long startStep = -1, held = 0;
        // Points into p.steps, which stays unchanged during the call; null while nothing sounds.
        const Step* playing = nullptr;
        // Notes are written when they end, because their gate depends on the holds that follow the
        // hit.
        auto finish = [&]() {
            if (!playing) return;
            // The fade is fixed for each note at its start. With fade=0.2:1 over 64 steps, a hit
            // on step 32 gets 0.2 + 0.8 * 0.5 = 0.6.
            const double place = static_cast<double>(startStep) / total;
            const double fade = fadeFrom + (fadeTo - fadeFrom) * place;
            for (const Voice& v : p.voices) {
                std::vector<double> pitches = playing->midi;
                if (pitches.empty()) pitches.push_back(v.note);
                for (double m : pitches) {
                    Note n;
                    n.voice = v;
                    n.start = songEnd_ + startStep * step;
                    // Four steps of 0.125 s at the default legato of 0.9 keep the gate open for
                    // 0.45 s, leaving a small gap before the next note.
                    n.gate = held * step * v.legato;
                    n.midi = m + transpose;
                    n.velocity = playing->velocity * fade;
                    n.seed = ++seed_;
                    recipe_.notes.push_back(n);
                }
            }
            playing = nullptr;
        };
        for (long i = 0; i < total; ++i) {
            // The remainder repeats the pattern to fill the section and cuts it off at the end if
            // it doesn't fit evenly.
            const Step& s = p.steps[i % p.steps.size()];
            // A hold at the start of a pattern lengthens the last note of the repeat before it.
            // With nothing playing it falls through and acts as a rest.
            if (s.kind == Step::Hold && playing) {
                ++held;
                continue;
            }
            finish();
            if (s.kind == Step::Hit) {
                playing = &s;
                startStep = i;
                held = 1;
            }
        }
        // Writes the note still sounding at the end of the section; a hold can't carry it into the
        // next one.
        finish();
    }

    Recipe recipe_;
    std::map<std::string, Voice> instruments_;
    std::map<std::string, Pattern> patterns_;
    // The pattern that "|" lines add to, or null when none is open.
    Pattern* current_ = nullptr;
    // A reference, not a copy: the loader must outlive the Parser.
    const RecipeLoader& loader_;
    int depth_ = 0;
    // Where the next section starts, in seconds. Play lines neither use nor move it.
    double songEnd_ = 0;
    // Raised before each use, so the first note gets 1 and the same text gives the same seeds.
    unsigned seed_ = 0;
};

}  // namespace

double ParseNoteName(const std::string& name) {
    // Semitones above C. An octave starts at C, so A and B, first in the table, have the highest
    // values.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        throw std::invalid_argument("'" + name + "' is not a note (like C4, F#3, Bb2)");
    int semis = kSemitone[name[0] - 'A'];
    size_t i = 1;
    // The accidental is added without wrapping, so Cb4 becomes 59, the same pitch as B3.
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        semis += name[i] == '#' ? 1 : -1;
        ++i;
    }
    const std::string octave = name.substr(i);
    // The octave is digits with at most one leading minus. A lone "-" needs its own test, since
    // the search then starts past its end and finds nothing wrong.
    const bool digits = !octave.empty() &&
                        octave.find_first_not_of("0123456789", octave[0] == '-' ? 1 : 0) == std::string::npos &&
                        octave != "-";
    if (!digits) throw std::invalid_argument("'" + name + "' is not a note (like C4, F#3, Bb2)");
    // Octave -1 starts at 0, so A4 is 12 * 5 + 9 = 69.
    return 12.0 * (std::stoi(octave) + 1) + semis;
}

Recipe ParseRecipe(const std::string& text, const RecipeLoader& loader) { return Parser(loader).Run(text); }

}  // namespace synth
