// vorms_duel: measures the computer opponent. Plays whole matches of the
// real game on the test clock (nothing is drawn) between the computer at a
// level and a rival, and prints per pairing the wins, the unfinished
// matches, match lengths in game seconds and rounds per match, then a table
// of every pairing. Rivals (opponents.h):
//   random     a Vorm steered at random through its keys;
//   autopilot  the scenario tests' scripted player (rams the body, then meets
//              the bare head), frame-exact on its keys;
//   human      a steady human-like player with a person's reaction time and
//              key timing;
//   self       the computer at the same level;
//   easy, normal, hard  the computer at that level.
//   below      the computer one level below its rival (none for Easy): the
//              ladder of levels, each against the one under it.
// The computer plays player 1 in even matches and player 2 in odd ones, and
// the Vorm types go round every pairing (with --as, the computer always
// plays that type and only the rival's type goes round). Each match seeds the game's
// generator and the computer's own one differently. A match still running
// after --cap seconds of battle is counted as unfinished. Run from the bin
// folder under Xvfb:
//     vorms_duel [--matches N] [--from M] [--level LEVELS] [--against RIVALS] [--seed S]
//                [--cap SECONDS] [--require PERCENT] [--as TYPE] [--verbose] [--trace]
// LEVELS: easy, normal, hard or all, or several joined by commas (normal by
// default). RIVALS: the rivals above joined by commas, "both" (random,self,
// the default) or "all" (random,autopilot,human,self). TYPE: speed, shoot or flip.
// Exit status 0 when every match could be played (finished or not), 1 when
// the game did not start or stopped, 2 for a bad command line, 3 when
// --require is given and in some pairing against another rival the computer
// won less than PERCENT % of the matches or a match went unfinished.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "components/components.h"
#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestatemanager.h"
#include "ecs/systemmanager.h"
#include "platform.h"
#include "opponents.h"
#include "scenario.h"
#include "systems/vormsystem.h"

namespace {

enum class Rival { Random, Autopilot, Human, Self, Easy, Normal, Hard, Below };
constexpr int kRivalCount = 8;
const char* const kRivalNames[kRivalCount] = {"random", "autopilot", "human", "self",
                                              "easy",   "normal",    "hard",  "below"};

const char* const kTypeNames[kVormTypeCount] = {"speed", "shoot", "flip"};

struct DuelOptions {
    int matches = 20;
    int first = 0;  // index of the first match (its seed and Vorm types), to look at one again
    std::vector<ComputerLevel> levels{ComputerLevel::Normal};
    std::vector<Rival> rivals{Rival::Random, Rival::Self};
    std::uint32_t seed = 1;
    double cap = 600.0;
    double require = -1.0;  // percent of wins each pairing must reach (negative: none)
    int as = -1;            // the Vorm type the computer always plays (negative: they go round)
    bool verbose = false;
    bool trace = false;  // twice a second: segments, lives, blinking and where the heads are; and every cut and flip
};

struct MatchResult {
    bool finished = false;
    int winner = -1;  // player 0 or 1
    int rounds = 0;
    double battleSeconds = 0.0;
};

// Clicks the end-of-round screen's Next Round button as a player would.
void NextRound(Scenario& game) {
    BaseEntity* next = game.Find(EntityKind::CanvasButton, "EndNextButton");
    if (!next || !next->active) {
        game.Step(1);
        return;
    }
    const auto* element = next->GetComponent<CanvasElementComponent>();
    const int x = static_cast<int>(element->screenX), y = static_cast<int>(element->screenY);
    game.MoveMouse(x, y);  // rest on it first: the mouse collider follows a frame late
    game.Step(2);
    game.Click(x, y);
}

// Sets both Vorm types as the select screen's arrows do.
void ChooseTypes(Scenario& game, VormType first, VormType second) {
    auto* vorms = game.game->systemManager->GetSystem<VormSystem>("Vorm");
    if (!vorms) return;
    vorms->SetVormType(0, first);
    vorms->SetVormType(1, second);
}

// The game's generator is seeded for a match when the match's world is
// built, not when the restart is asked for: until then the screens of the
// last match (its particles, its camera's wipe) draw from it for as long as
// they happen to last, and a match would depend on the one before.
struct MatchSeed {
    std::uint32_t seed = 1;
    bool pending = false;  // the next rebuild starts a match (the others start its rounds)
};

void SeedEachNewMatch(Scenario& game, MatchSeed* match) {
    GameStateHooks& hooks = game.game->gameStateManager->hooks;
    hooks.resetRound = [match, rebuild = hooks.resetRound] {
        if (match->pending) std::srand(match->seed);
        match->pending = false;
        if (rebuild) rebuild();
    };
}

MatchSeed matchSeed;

// One Vorm as the trace follows it from frame to frame.
struct Snapshot {
    bool present = false;
    MKVec2 head{0.0f, 0.0f};
    float heading = 0.0f, speed = 0.0f, shield = 0.0f;
    int segments = 0, lives = 0;
    int type = 0;
    bool ready = false;
};

Snapshot Snap(Scenario& game, int player) {
    Snapshot s;
    const VormHeadComponent* head = DuelHead(game, player);
    if (!head || head->body.empty()) return s;
    s.present = true;
    const auto* t = head->owner->GetComponent<TransformComponent>();
    s.head = t->position;
    s.heading = t->rotation;
    s.speed = head->owner->GetComponent<PhysicsComponent>()->speed;
    s.shield = head->owner->GetComponent<InvulnerableComponent>()->timeLeft;
    s.segments = static_cast<int>(head->body.size()) - 1;
    s.lives = head->lives;
    s.type = head->vormType;
    s.ready = head->skillTimer >= head->skillCooldown;
    return s;
}

float WrapAngle(float a) { return std::atan2(std::sin(a), std::cos(a)); }

// Prints what a frame changed: a cut (by a ram, a head-on meeting or a shot,
// told apart by the blinking it starts), a lost life or a flip, with where
// the other head was in the struck Vorm's eyes: how far, at what bearing
// off its heading (0 ahead, 180 behind) and running at what angle to it.
void TraceEvents(double t, const Snapshot before[2], const Snapshot after[2]) {
    for (int p = 0; p < 2; ++p) {
        const Snapshot &was = before[p], &now = after[p], &other = before[1 - p];
        if (!was.present || !now.present || !other.present) continue;
        const float dx = other.head.x - was.head.x, dy = other.head.y - was.head.y;
        const float bearing = WrapAngle(std::atan2(dy, dx) - was.heading) * 57.29578f;
        const float course = WrapAngle(other.heading - was.heading) * 57.29578f;
        const char* how = nullptr;
        if (now.lives < was.lives)
            how = "loses a life";
        else if (now.segments < was.segments)
            how = now.shield > 2.0f && was.shield <= 0.0f   ? "is rammed"
                  : now.shield > 0.5f && was.shield <= 0.0f ? "meets head-on"
                                                            : "is cut";
        else if (was.type == static_cast<int>(VormType::Flip) && was.ready && !now.ready)
            how = "flips";
        if (!how) continue;
        std::printf(
            "  t=%.2f p%d %s: segments %d->%d, speed %.0f (other %.0f, %d segments), other head %.0f away at "
            "bearing %.0f, course %.0f\n",
            t, p + 1, how, was.segments, now.segments, was.speed, other.speed, other.segments, std::hypot(dx, dy),
            bearing, course);
    }
}

MatchResult PlayMatch(Scenario& game, const DuelOptions& options, Opponent* steerer) {
    MatchResult result;
    // Every match through Restart (a wipe, then a fresh match and the
    // countdown), the first one too.
    requestedState = Restart;
    if (!game.WaitState(Countdown, 5.0)) return result;
    bool inBattle = false;
    while (game.Running() && currentState != WinScreen && result.battleSeconds < options.cap) {
        if (currentState == Battle) {
            if (!inBattle) ++result.rounds, inBattle = true;
            if (steerer) steerer->Steer();
            const double before = game.Time();
            Snapshot was[2];
            if (options.trace) was[0] = Snap(game, 0), was[1] = Snap(game, 1);
            if (options.trace && was[0].present && was[1].present &&
                static_cast<int>(result.battleSeconds * 60) % 30 == 0) {
                const Snapshot &a = was[0], &b = was[1];
                std::printf(
                    "  t=%.1f segments %d %d lives %d %d inv %.1f %.1f speed %.0f %.0f d=%.0f p1=(%.0f,%.0f) "
                    "p2=(%.0f,%.0f)\n",
                    result.battleSeconds, a.segments, b.segments, a.lives, b.lives, a.shield, b.shield, a.speed,
                    b.speed, std::hypot(a.head.x - b.head.x, a.head.y - b.head.y), a.head.x, a.head.y, b.head.x,
                    b.head.y);
            }
            game.Step(1);
            result.battleSeconds += game.Time() - before;
            if (options.trace) {
                const Snapshot now[2] = {Snap(game, 0), Snap(game, 1)};
                TraceEvents(result.battleSeconds, was, now);
            }
            continue;
        }
        inBattle = false;
        if (steerer) steerer->LetGo();
        if (currentState == EndRound)
            NextRound(game);
        else
            game.Step(1);
    }
    if (steerer) steerer->LetGo();
    if (currentState == WinScreen) {
        auto* vorms = game.game->systemManager->GetSystem<VormSystem>("Vorm");
        result.finished = vorms != nullptr;
        if (vorms) result.winner = 1 - vorms->losingPlayer;
    }
    return result;
}

struct Tally {
    std::string title;
    bool self = false;
    int matches = 0, unfinished = 0;
    int wins[2] = {0, 0};  // against itself: {player 1, player 2}; otherwise {computer, rival}
    std::vector<double> lengths;
    std::vector<int> rounds;
    double wallSeconds = 0.0;
};

double Mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) sum += v;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

void Print(const char* names[2], const Tally& t) {
    std::printf("%s: %d matches, %.0f s of wall time\n", t.title.c_str(), t.matches, t.wallSeconds);
    for (int s = 0; s < 2; ++s)
        std::printf("  %-20s wins %3d  (%.1f %%)\n", names[s], t.wins[s],
                    t.matches ? 100.0 * t.wins[s] / t.matches : 0.0);
    std::printf("  %-20s      %3d  (%.1f %%)\n", "unfinished", t.unfinished,
                t.matches ? 100.0 * t.unfinished / t.matches : 0.0);
    if (!t.lengths.empty()) {
        int roundSum = 0;
        for (int r : t.rounds) roundSum += r;
        std::printf("  match length      mean %.1f s, min %.1f s, max %.1f s (battle time)\n", Mean(t.lengths),
                    *std::min_element(t.lengths.begin(), t.lengths.end()),
                    *std::max_element(t.lengths.begin(), t.lengths.end()));
        std::printf("  rounds per match  mean %.2f, min %d, max %d\n", static_cast<double>(roundSum) / t.rounds.size(),
                    *std::min_element(t.rounds.begin(), t.rounds.end()),
                    *std::max_element(t.rounds.begin(), t.rounds.end()));
    }
    std::fflush(stdout);
}

void PrintTable(const std::vector<Tally>& tallies) {
    std::printf("\n%-28s %7s %6s %6s %10s %12s\n", "pairing", "matches", "wins", "losses", "unfinished", "mean length");
    for (const Tally& t : tallies)
        std::printf("%-28s %7d %6d %6d %10d %10.1f s\n", t.title.c_str(), t.matches, t.wins[0], t.wins[1], t.unfinished,
                    Mean(t.lengths));
    std::fflush(stdout);
}

// Splits "a,b,c"; false when a piece is not one of `names` (its index goes to `out`).
bool ParseList(const std::string& list, const char* const* names, int count, std::vector<int>& out) {
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string piece = list.substr(start, comma - start);
        int found = -1;
        for (int i = 0; i < count; ++i)
            if (piece == names[i]) found = i;
        if (found < 0) return false;
        out.push_back(found);
        start = comma + 1;
    }
    return !out.empty();
}

bool ParseOptions(int argc, char** argv, DuelOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--matches" && hasValue) {
            o.matches = std::atoi(argv[++i]);
            if (o.matches < 1) return false;
        } else if (arg == "--level" && hasValue) {
            // The levels by the game's own names, in lower case.
            std::vector<std::string> lower;
            std::vector<const char*> names;
            std::string all;
            for (int level = 0; level < kComputerLevelCount; ++level) {
                std::string name = ComputerLevelName(static_cast<ComputerLevel>(level));
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                all += (level ? "," : "") + name;
                lower.push_back(name);
            }
            for (const std::string& name : lower) names.push_back(name.c_str());
            std::string which = argv[++i];
            if (which == "all") which = all;
            std::vector<int> picked;
            if (!ParseList(which, names.data(), kComputerLevelCount, picked)) return false;
            o.levels.clear();
            for (int level : picked) o.levels.push_back(static_cast<ComputerLevel>(level));
        } else if (arg == "--against" && hasValue) {
            std::string which = argv[++i];
            if (which == "both") which = "random,self";
            if (which == "all") which = "random,autopilot,human,self";
            std::vector<int> picked;
            if (!ParseList(which, kRivalNames, kRivalCount, picked)) return false;
            o.rivals.clear();
            for (int rival : picked) o.rivals.push_back(static_cast<Rival>(rival));
        } else if (arg == "--from" && hasValue) {
            o.first = std::atoi(argv[++i]);
            if (o.first < 0) return false;
        } else if (arg == "--seed" && hasValue) {
            o.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--cap" && hasValue) {
            o.cap = std::atof(argv[++i]);
            if (o.cap <= 0.0) return false;
        } else if (arg == "--require" && hasValue) {
            o.require = std::atof(argv[++i]);
            if (o.require < 0.0 || o.require > 100.0) return false;
        } else if (arg == "--as" && hasValue) {
            std::vector<int> picked;
            if (!ParseList(argv[++i], kTypeNames, kVormTypeCount, picked) || picked.size() != 1) return false;
            o.as = picked[0];
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--trace") {
            o.trace = o.verbose = true;
        } else {
            return false;
        }
    }
    return true;
}

// One pairing: `matches` matches of the computer at `level` against `rival`.
Tally PlayPairing(Scenario& game, const DuelOptions& options, ComputerLevel level, Rival rival) {
    Tally tally;
    const std::string levelName = ComputerLevelName(level);
    tally.self = rival == Rival::Self;
    const bool computerRival = rival >= Rival::Self;
    const ComputerLevel rivalLevel =
        rival == Rival::Self    ? level
        : rival == Rival::Below ? static_cast<ComputerLevel>(static_cast<int>(level) - 1)
                                : static_cast<ComputerLevel>(static_cast<int>(rival) - static_cast<int>(Rival::Easy));
    const char* const players[3] = {"random steerer", "autopilot", "human-like player"};
    const std::string rivalTitle = computerRival ? ComputerLevelName(rivalLevel) : players[static_cast<int>(rival)];
    tally.title = levelName + " vs " + rivalTitle;
    const auto start = std::chrono::steady_clock::now();
    for (int m = options.first; m < options.first + options.matches; ++m) {
        const std::uint32_t seed =
            options.seed * 10000u + static_cast<std::uint32_t>(static_cast<int>(rival) * 1000 + m);
        matchSeed = MatchSeed{seed, true};
        SeedComputers(seed);
        const int computerSide = m % 2;
        RandomSteerer randomSteerer(game, 1 - computerSide, seed * 7u + 3u);
        AutopilotOpponent autopilot(game, 1 - computerSide);
        HumanLikePlayer human(game, 1 - computerSide);
        Opponent* opponent = rival == Rival::Random      ? static_cast<Opponent*>(&randomSteerer)
                             : rival == Rival::Autopilot ? static_cast<Opponent*>(&autopilot)
                             : rival == Rival::Human     ? static_cast<Opponent*>(&human)
                                                         : nullptr;
        SetController(computerSide, Controller::Computer);
        SetComputerLevel(computerSide, level);
        SetController(1 - computerSide, computerRival ? Controller::Computer : Controller::Player);
        SetComputerLevel(1 - computerSide, rivalLevel);
        // Every pairing of Vorm types comes round, each with the computer on either side.
        const int types = (m / 2) % (kVormTypeCount * kVormTypeCount);
        int typeOf[2] = {types / kVormTypeCount, types % kVormTypeCount};
        if (options.as >= 0) {
            typeOf[computerSide] = options.as;
            typeOf[1 - computerSide] = (m / 2) % kVormTypeCount;
        }
        ChooseTypes(game, static_cast<VormType>(typeOf[0]), static_cast<VormType>(typeOf[1]));

        const MatchResult r = PlayMatch(game, options, opponent);
        if (!game.Running()) return tally;
        ++tally.matches;
        if (!r.finished) {
            ++tally.unfinished;
        } else {
            tally.lengths.push_back(r.battleSeconds);
            tally.rounds.push_back(r.rounds);
            const int side = tally.self ? r.winner : (r.winner == computerSide ? 0 : 1);
            if (side == 0 || side == 1) ++tally.wins[side];
        }
        if (options.verbose)
            std::printf("  match %d (computer: player %d, %s against %s): %s, %d rounds, %.1f s\n", m + 1,
                        computerSide + 1, kTypeNames[typeOf[computerSide]], kTypeNames[typeOf[1 - computerSide]],
                        !r.finished                ? "unfinished"
                        : tally.self               ? (r.winner == 0 ? "player 1 won" : "player 2 won")
                        : r.winner == computerSide ? "computer won"
                                                   : "rival won",
                        r.rounds, r.battleSeconds);
    }
    tally.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string selfNames[2] = {levelName + " (player 1)", levelName + " (player 2)"};
    const char* names[2] = {tally.self ? selfNames[0].c_str() : levelName.c_str(),
                            tally.self ? selfNames[1].c_str() : rivalTitle.c_str()};
    Print(names, tally);
    return tally;
}

}  // namespace

int main(int argc, char** argv) {
    DuelOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: vorms_duel [--matches N] [--from M] [--level easy|normal|hard|all[,...]]\n"
                     "                  [--against random|autopilot|human|self|easy|normal|hard|below|both|all[,...]]\n"
                     "                  [--seed S] [--cap SECONDS] [--require PERCENT] [--as speed|shoot|flip]\n"
                     "                  [--verbose] [--trace]\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "x11", 0);
    PlatSetWindowHidden(true);
    Scenario game;
    if (!game.Boot("duel_log.txt")) {
        std::fprintf(stderr, "vorms_duel: the game did not start (no display or no OpenGL 2.0)\n");
        return 1;
    }
    // Nothing is looked at: the window is neither drawn, cleared nor shown.
    game.drawEveryFrame = false;
    game.showUndrawn = false;
    SeedEachNewMatch(game, &matchSeed);

    std::vector<Tally> tallies;
    for (ComputerLevel level : options.levels) {
        for (Rival rival : options.rivals) {
            if (rival == Rival::Below && level == ComputerLevel::Easy) continue;  // nothing below Easy
            tallies.push_back(PlayPairing(game, options, level, rival));
            if (!game.Running()) {
                std::fprintf(stderr, "vorms_duel: the game stopped\n");
                return 1;
            }
        }
    }
    PrintTable(tallies);
    for (int p = 0; p < 2; ++p) SetController(p, Controller::Player);

    bool met = true;
    for (const Tally& t : tallies) {
        if (options.require < 0.0 || t.self) continue;
        if (t.unfinished > 0 || 100.0 * t.wins[0] < options.require * t.matches) {
            std::printf("vorms_duel: %s: %d wins and %d unfinished in %d matches, short of %.0f %% of wins\n",
                        t.title.c_str(), t.wins[0], t.unfinished, t.matches, options.require);
            met = false;
        }
    }
    return met ? 0 : 3;
}
