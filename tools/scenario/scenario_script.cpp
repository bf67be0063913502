/*
 * Turns script text into calls on a Scenario: the text is split into lines of words, and a Player
 * carries them out in order until one does not pass. Play handles frames, keys, pictures and
 * expectations, and hands network, typing and clipboard commands to PlayNetwork. Some commands
 * write straight to state the game shares, such as requestedState, the camera or the network
 * settings, so their effect reaches later lines. The outcome comes back as a ScriptResult, with a
 * message naming the script line that did not pass. The scenario must be booted before any line is
 * played, which RunScriptFile does itself.
 */
#include "scenario_script.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "ecs/gamenames.h"
#include "autopilot.h"
#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/systemmanager.h"
#include "net/netplay.h"
#include "platform.h"
#include "scenario.h"
#include "systems/gamerandom.h"
#include "systems/vormsystem.h"

namespace {

// The longest hitch a script may ask for, in seconds.
constexpr double kLongestHitch = 60.0;

// Takes the word only as a whole: "1.5" gives 1.5, while "1.5s" stops at the "s" and is refused.
// On failure *out keeps its old value.
bool ParseNumber(const std::string& word, double* out) {
    // strtod reads nothing from an empty word and stops at its end, which the check below would
    // take for a valid 0.
    if (word.empty()) return false;
    char* end = nullptr;
    // strtod sets errno when a number is out of range (1e999) but does not clear it on success, so
    // an older error must be wiped first.
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    if (*end != '\0' || errno != 0) return false;
    *out = value;
    return true;
}

// Compares the number with itself cut to an int: "3" and "3.0" both give 3, while "2.5" is cut to
// 2, differs and is refused.
bool ParseInt(const std::string& word, int* out) {
    double value = 0.0;
    if (!ParseNumber(word, &value) || value != static_cast<double>(static_cast<int>(value))) return false;
    *out = static_cast<int>(value);
    return true;
}

// Makes the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path) {
    // Makes one folder more per round: "out/run/a" gives "out", "out/run" and then the whole path,
    // when no further '/' is found. Searching from index 1 skips the leading '/' of an absolute
    // path.
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (!part.empty()) mkdir(part.c_str(), 0755);
        if (at == std::string::npos) break;
    }
    // The results of mkdir are ignored because it also fails for a folder that already exists;
    // this look at the finished path decides instead. An empty path ends up false here.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// One command line being played: its words and where it came from.
struct Line {
    // The command comes first, then its arguments. RunScriptText drops lines without words, so
    // words[0] exists for every line that reaches the Player.
    std::vector<std::string> words;
    std::string where;  // "file:line"
};

// Keeps nothing of its own from line to line. It holds references to the scenario and the message
// stream, so both must outlive it.
class Player {
public:
    Player(Scenario& s, const std::string& out, std::ostream& m) : scenario(s), outDir(out), messages(m) {}

    ScriptResult Play(const Line& line);

private:
    // Reports and returns in one step, for a line that cannot be carried out as written. Failed
    // below is its counterpart for a line that was understood but whose outcome was not the one
    // asked for.
    ScriptResult Error(const Line& line, const std::string& what) {
        messages << line.where << ": " << what << "\n";
        return ScriptError;
    }
    ScriptResult Failed(const Line& line, const std::string& what) {
        messages << line.where << ": " << what << "\n";
        return ScriptExpectationFailed;
    }
    // Index 0 is the command, so the first argument is 1. A missing word and an unreadable one
    // both give false, which lets callers use one usage message for both.
    bool Arg(const Line& line, std::size_t i, double* value) const {
        return i < line.words.size() && ParseNumber(line.words[i], value);
    }
    bool IntArg(const Line& line, std::size_t i, int* value) const {
        return i < line.words.size() && ParseInt(line.words[i], value);
    }
    // Gives -2 for a missing word as well as for an unknown name, so callers may ask before they
    // have checked the number of arguments.
    int StateArg(const Line& line, std::size_t i) const {
        return i < line.words.size() ? GameStateFromName(line.words[i]) : -2;
    }

    ScriptResult PlayNetwork(const Line& line);
    // The words of the line from `first` on, joined by single spaces.
    static std::string Rest(const Line& line, std::size_t first) {
        // The words were split at white space, so several spaces in the script come back as one.
        // With no words from `first` on, the result is empty.
        std::string text;
        for (std::size_t i = first; i < line.words.size(); ++i) text += (i > first ? " " : "") + line.words[i];
        return text;
    }

    Scenario& scenario;
    std::string outDir;
    std::ostream& messages;
};

// Each branch checks its arguments before it touches the game, so a usage error leaves the game as
// it was. A branch that does not return early ends at ScriptPassed.
ScriptResult Player::Play(const Line& line) {
    const std::string& command = line.words[0];
    // Arguments only, without the command: "tap A 5" gives 2.
    const std::size_t argc = line.words.size() - 1;
    double number = 0.0;
    int a = 0, b = 0, c = 0;

    if (command == "step") {
        if (argc != 1 || !IntArg(line, 1, &a) || a < 0) return Error(line, "usage: step FRAMES");
        scenario.Step(a);
    } else if (command == "run") {
        if (argc != 1 || !Arg(line, 1, &number) || number < 0) return Error(line, "usage: run SECONDS");
        scenario.Run(number);
    } else if (command == "hitch") {
        // The game catches up a long frame 1/45 s at a time, one drawn frame
        // each: a minute is 2700 of them already.
        if (argc != 1 || !Arg(line, 1, &number) || !(number > 0 && number <= kLongestHitch))
            return Error(line, "usage: hitch SECONDS (more than 0, at most 60)");
        // The word "nan" parses as a number but fails the range comparisons above, so it does not
        // get this far.
        scenario.SetNextFrameTime(number);
    } else if (command == "wait-state") {
        const int state = StateArg(line, 1);
        if (argc != 2 || state == -2 || !Arg(line, 2, &number)) return Error(line, "usage: wait-state STATE SECONDS");
        if (!scenario.WaitState(state, number))
            return Failed(line, "state " + line.words[1] + " not reached within " + line.words[2] +
                                    " s; the game is in " + GameStateName(currentState));
    } else if (command == "expect-state") {
        const int state = StateArg(line, 1);
        if (argc != 1 || state == -2) return Error(line, "usage: expect-state STATE");
        if (currentState != state)
            return Failed(line, "expected state " + line.words[1] + ", the game is in " + GameStateName(currentState));
    } else if (command == "request") {
        const int state = StateArg(line, 1);
        if (argc != 1 || state == -2) return Error(line, "usage: request STATE");
        // Only leaves the request and runs no frame, so expect-state on the next line still sees
        // the old state; a script waits for the change with wait-state.
        requestedState = state;
    } else if (command == "press" || command == "release" || command == "tap") {
        const int key = argc >= 1 ? KeyFromName(line.words[1]) : -1;
        int frames = 2;
        // press and release take just the key, tap one word more. "tap A" leaves frames at 2; "tap
        // A 5" overwrites it.
        if (key < 0 || argc > 2 || (command != "tap" && argc != 1) || (argc == 2 && !IntArg(line, 2, &frames)))
            return Error(line, "usage: " + command + " KEY" + (command == "tap" ? " [FRAMES]" : ""));
        if (command == "press")
            scenario.Press(key);
        else if (command == "release")
            scenario.Release(key);
        else
            scenario.Tap(key, frames);
    } else if (command == "move") {
        if (argc != 2 || !IntArg(line, 1, &a) || !IntArg(line, 2, &b)) return Error(line, "usage: move X Y");
        scenario.MoveMouse(a, b);
    } else if (command == "click") {
        // Stands when the script gives no third argument, and equals the default of
        // Scenario::Click.
        c = 3;
        if (argc < 2 || argc > 3 || !IntArg(line, 1, &a) || !IntArg(line, 2, &b) || (argc == 3 && !IntArg(line, 3, &c)))
            return Error(line, "usage: click X Y [FRAMES]");
        scenario.Click(a, b, c);
    } else if (command == "seed") {
        // A negative number is refused because the cast to unsigned would turn -1 into 4294967295.
        if (argc != 1 || !IntArg(line, 1, &a) || a < 0) return Error(line, "usage: seed N");
        GameSeed::Hold(static_cast<unsigned>(a));
    } else if (command == "zoom") {
        if (argc != 1 || !Arg(line, 1, &number) || number <= 0) return Error(line, "usage: zoom Z");
        auto* camera = scenario.game->entityManager->componentManager->Head<CameraComponent>();
        if (!camera) return Failed(line, "there is no camera");
        camera->zoom = static_cast<float>(number);
    } else if (command == "expect-shown" || command == "expect-hidden") {
        if (argc != 1) return Error(line, "usage: " + command + " CANVAS");
        BaseEntity* canvas = scenario.Find(EntityKind::Canvas, line.words[1].c_str());
        // A canvas that does not exist counts as not shown: expect-hidden passes for it, and
        // expect-shown fails with a message that tells it from a hidden one.
        const bool shown = canvas && canvas->active;
        if (command == "expect-shown" && !shown)
            return Failed(line, "canvas " + line.words[1] + (canvas ? " is hidden" : " does not exist"));
        if (command == "expect-hidden" && shown) return Failed(line, "canvas " + line.words[1] + " is shown");
    } else if (command == "expect-label") {
        if (argc < 2) return Error(line, "usage: expect-label LABEL TEXT");
        const std::string want = Rest(line, 2);
        auto* label = scenario.Component<TextRendererComponent>(EntityKind::CanvasTextLabel, line.words[1].c_str());
        // A missing label or one without text reads as empty. The text wanted has at least one
        // word, so that cannot match and the line fails.
        const std::string shows = label && label->text ? label->text : "";
        if (shows != want) return Failed(line, "label " + line.words[1] + " shows \"" + shows + "\"");
    } else if (command == "fight") {
        const int state = StateArg(line, 1);
        if (argc != 2 || state == -2 || !Arg(line, 2, &number)) return Error(line, "usage: fight STATE SECONDS");
        // The fight does not wait for a battle to begin; the script has to bring the game there
        // first, for example with wait-state Battle.
        if (currentState != Battle)
            return Failed(line, std::string("no battle to fight, the game is in ") + GameStateName(currentState));
        Autopilot pilot(scenario);
        // The state asked for also chooses how much is played: WinScreen means the whole match,
        // any other state a single round.
        const bool ended = state == WinScreen ? pilot.FightMatch(number) : pilot.FightRound(number);
        // Read afterwards from the Vorm system: the heads of every finished
        // round have been rebuilt.
        auto* vorms = scenario.game->systemManager->GetSystem<VormSystem>(SystemName::Vorm);
        const std::string lives = vorms ? " (lives left " + std::to_string(vorms->GetLives(0)) + " and " +
                                              std::to_string(vorms->GetLives(1)) + ")"
                                        : "";
        if (!ended) return Failed(line, "the battle did not end within " + line.words[2] + " s" + lives);
        // Ending in time is not enough: a round that ends in another state than the one asked for
        // fails too, with the lives left to show why.
        if (currentState != state)
            return Failed(line, "the battle ended in " + std::string(GameStateName(currentState)) + ", not " +
                                    line.words[1] + lives);
    } else if (command.rfind("net-", 0) == 0 || command == "type" || command == "clipboard") {
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix "net-". Names with that prefix that nobody knows are reported by PlayNetwork.
        return PlayNetwork(line);
    } else if (command == "expect-stopped") {
        if (argc != 0) return Error(line, "usage: expect-stopped");
        // Two conditions must hold: the loop has ended, and it ended in Quit. A loop that stopped
        // in another state fails with that state's name.
        if (scenario.Running())
            return Failed(line, std::string("the game is still running, in ") + GameStateName(currentState));
        if (currentState != Quit)
            return Failed(line, std::string("the game stopped in ") + GameStateName(currentState));
    } else if (command == "shot") {
        // NAME becomes a file directly in outDir. A '/' would point into a folder that MakeFolders
        // below does not make.
        if (argc != 1 || line.words[1].find('/') != std::string::npos) return Error(line, "usage: shot NAME");
        if (!MakeFolders(outDir)) return Error(line, "cannot make the folder " + outDir);
        const std::string path = outDir + "/" + line.words[1] + ".png";
        if (!scenario.Screenshot(path)) return Failed(line, "no screenshot written to " + path);
        messages << "shot: " << path << "\n";
    } else {
        return Error(line, "unknown command '" + command + "'");
    }
    return ScriptPassed;
}

// Indexed by the number of NetPlay::Stage(), so the order must follow that enum. A further stage
// needs a name here and a higher bound in the loop of net-wait.
const char* const kStageNames[] = {"Off", "Hosting", "Joining", "Choosing", "Playing"};

// Network play and typing (see scenario_script.h).
ScriptResult Player::PlayNetwork(const Line& line) {
    const std::string& command = line.words[0];
    const std::size_t argc = line.words.size() - 1;
    double number = 0.0;
    int a = 0;
    // A reference, so the branches below change the settings network play itself holds and not a
    // copy.
    NetPlaySettings& net = NetPlay::Settings();
    if (command == "type") {
        if (argc < 1) return Error(line, "usage: type TEXT");
        PlatTypeText(Rest(line, 1).c_str());
    } else if (command == "clipboard") {
        if (argc < 1) return Error(line, "usage: clipboard TEXT");
        // SDL returns 0 on success and a negative number on failure.
        if (SDL_SetClipboardText(Rest(line, 1).c_str()) != 0) return Failed(line, "the clipboard took no text");
    } else if (command == "net-port") {
        if (argc != 1 || !IntArg(line, 1, &a) || a < 0 || a > 65535) return Error(line, "usage: net-port PORT");
        net.port = static_cast<std::uint16_t>(a);
        // Goes with every net-port, also with port 0, and no command here turns it off again.
        net.loopbackOnly = true;
    } else if (command == "net-timeout") {
        if (argc != 1 || !IntArg(line, 1, &a) || a < 100) return Error(line, "usage: net-timeout MS (100 or more)");
        net.timeoutMs = static_cast<std::uint32_t>(a);
    } else if (command == "net-shim") {
        if (argc != 2 || !IntArg(line, 1, &a) || a < 0 || !Arg(line, 2, &number) || number < 0 || number > 50)
            return Error(line, "usage: net-shim ROUND_TRIP_MS LOSS_PERCENT");
        net.shim.roundTripMs = a;
        // The script gives percent, the setting is a share: 5 becomes 0.05, and the highest value
        // allowed, 50, becomes 0.5.
        net.shim.loss = number / 100.0;
    } else if (command == "net-version") {
        if (argc != 2 || !IntArg(line, 1, &a) || a < 0 || a > 65535) return Error(line, "usage: net-version N BUILD");
        net.version = static_cast<std::uint16_t>(a);
        net.buildId = line.words[2];
    } else if (command == "net-desync") {
        if (argc != 1 || !IntArg(line, 1, &a) || a < 1) return Error(line, "usage: net-desync PASS");
        net.desyncAt = static_cast<std::uint32_t>(a);
    } else if (command == "net-stall") {
        if (argc != 1 || !Arg(line, 1, &number) || number < 0 || number > 60)
            return Error(line, "usage: net-stall SECONDS");
        // Script and frames run on the same thread, so sleeping here keeps the game from running
        // any frame meanwhile.
        std::this_thread::sleep_for(std::chrono::duration<double>(number));
    } else if (command == "net-realtime") {
        // Holds for the rest of the scenario, since no command sets it back.
        scenario.realTime = true;
    } else if (command == "net-rematch") {
        net.rematch = true;
    } else if (command == "net-wait") {
        // Stays -1 for an unknown stage and also for a wrong number of words, as the loop matches
        // only when there are two arguments.
        int stage = -1;
        for (int i = 0; i < 5; ++i)
            if (argc == 2 && line.words[1] == kStageNames[i]) stage = i;
        if (stage < 0 || !Arg(line, 2, &number)) return Error(line, "usage: net-wait STAGE SECONDS");
        // The limit is in test-clock seconds: at 12 s, "net-wait Playing 5" gives up at 17 s,
        // however long that takes in real time.
        const double end = scenario.Time() + number;
        // Tested before each frame, so a stage already reached runs none. A game that stops ends
        // the wait early.
        while (static_cast<int>(NetPlay::Stage()) != stage && scenario.Time() < end && scenario.Running())
            scenario.Step(1);
        // Asks for the stage again instead of why the loop ended, so a stage reached on the very
        // last frame still passes.
        if (static_cast<int>(NetPlay::Stage()) != stage)
            return Failed(line, "network play not " + line.words[1] + " within " + line.words[2] + " s; it is " +
                                    kStageNames[static_cast<int>(NetPlay::Stage())] + ", the game in " +
                                    GameStateName(currentState));
    } else if (command == "net-expect-message") {
        // Any of the texts between '|' will do.
        const std::string wants = Rest(line, 1);
        // Both messages are searched as one text, so the script need not know which of the two
        // holds the words.
        const std::string said = NetPlay::EndMessage() + " / " + NetPlay::JoinMessage();
        if (argc < 1) return Error(line, "usage: net-expect-message TEXT [| TEXT...]");
        bool found = false;
        // For "lost | timed out" (16 characters) the first piece ends at the bar at 5 and the
        // second at 16; `at` then becomes 17 and the loop ends.
        for (std::size_t at = 0; at <= wants.size();) {
            std::size_t bar = wants.find('|', at);
            if (bar == std::string::npos) bar = wants.size();
            std::string want = wants.substr(at, bar - at);
            while (!want.empty() && want.back() == ' ') want.pop_back();
            while (!want.empty() && want.front() == ' ') want.erase(0, 1);
            // An empty piece, as after a trailing '|', is skipped: an empty text is found in any
            // message and would make the line pass.
            found = found || (!want.empty() && said.find(want) != std::string::npos);
            at = bar + 1;
        }
        if (!found) return Failed(line, "the game said \"" + said + "\"");
    } else if (command == "net-report") {
        if (argc != 1) return Error(line, "usage: net-report FILE");
        const NetPlay::Figures& f = NetPlay::LastFigures();
        // The name is used as given, relative to the working folder and not to outDir.
        std::ofstream report(line.words[1]);
        report << "loser " << f.loser << "\nhash " << f.lastHash << "\nhash-pass " << f.lastHashPass << "\npasses "
               << f.passes << "\ninput-delay " << f.inputDelay << "\nseconds " << f.seconds << "\nbytes-sent "
               << f.bytesSent << "\nwaits " << f.session.stalledPasses << "\nlongest-wait-ms "
               << f.session.longestStallMs << "\nwin-hash " << f.winHash << "\nwin-pass " << f.winPass << "\nmessage "
               << NetPlay::EndMessage() << "\n";
        // If the file did not open, the stream is already in its failed state and the writes above
        // do nothing, so one check after them covers that too.
        if (!report) return Failed(line, "cannot write " + line.words[1]);
    } else {
        return Error(line, "unknown command '" + command + "'");
    }
    return ScriptPassed;
}

}  // namespace

// Play checks a line's command and arguments when its turn comes. The first result other than
// ScriptPassed ends the script and is returned; a script with no commands passes.
ScriptResult RunScriptText(Scenario& scenario, const std::string& text, const std::string& source,
                           const std::string& outDir, std::ostream& messages) {
    // Read every line first, so a typo late in the script fails before anything runs.
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    // Counts blank and comment lines too, so the number in a message is the line in the script
    // file.
    for (int number = 1; std::getline(in, raw); ++number) {
        const std::size_t hash = raw.find('#');
        // Cuts at the first '#' wherever it stands, so the TEXT of a command cannot contain one.
        if (hash != std::string::npos) raw.erase(hash);
        Line line;
        std::istringstream words(raw);
        for (std::string word; words >> word;) line.words.push_back(word);
        if (line.words.empty()) continue;
        line.where = source + ":" + std::to_string(number);
        lines.push_back(line);
    }
    // Play reaches through scenario.game without checking it, so a scenario that was not booted
    // has to be turned away here.
    if (!scenario.game) {
        messages << source << ": the game is not running\n";
        return ScriptError;
    }
    Player player(scenario, outDir, messages);
    for (const Line& line : lines) {
        // Checked before each line, since an earlier one may have ended the game. expect-stopped
        // is let through because a stopped game is what it asks for; a game that stops during the
        // last line fails nothing here.
        if (!scenario.Running() && line.words[0] != "expect-stopped") {
            messages << line.where << ": the game has stopped\n";
            return ScriptExpectationFailed;
        }
        const ScriptResult result = player.Play(line);
        if (result != ScriptPassed) return result;
    }
    return ScriptPassed;
}

// Reads the script before booting, so an unreadable path is reported without opening a window.
ScriptResult RunScriptFile(const std::string& path, const std::string& outDir, std::ostream& messages,
                           const std::string& logPath) {
    std::ifstream file(path);
    if (!file) {
        messages << path << ": cannot read the script\n";
        return ScriptError;
    }
    std::stringstream text;
    text << file.rdbuf();
    // Local to this call: its destructor shuts the game and the window down on every way out
    // below, also when the script fails midway.
    Scenario scenario;
    if (!scenario.Boot(logPath)) {
        messages << "the game's graphics could not start (no display or no OpenGL 2.0)\n";
        return ScriptError;
    }
    // The path doubles as the source name, so messages read "path:line: ...".
    return RunScriptText(scenario, text.str(), path, outDir, messages);
}
