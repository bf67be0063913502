// vorms_duel: measures the computer opponent. Plays whole matches of the
// real game on the test clock (nothing is drawn) and prints, per pairing,
// win rates, match lengths in game seconds and rounds per match:
//   random  the computer against a Vorm steered at random through its keys
//           (the computer plays player 1 in even matches, player 2 in odd);
//   self    the computer against itself;
//   autopilot (on request) the computer against the scenario tests'
//           autopilot playing the other side's keys, a scripted player that
//           rams the body and then meets the bare head.
// Each match seeds the game's generator and the computer's own one
// differently. A match still running after --cap seconds of battle is
// counted as unfinished. Run from the bin folder under Xvfb:
//     vorms_duel [--matches N] [--from M] [--against random|self|both|autopilot|all] [--seed S]
//                [--cap SECONDS] [--verbose] [--trace]
// Exit status 0 when every match could be played (finished or not), 1 when
// the game did not start or stopped, 2 for a bad command line.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "components/components.h"
#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/systemmanager.h"
#include "platform.h"
#include "autopilot.h"
#include "scenario.h"
#include "systems/vormsystem.h"

namespace {

struct DuelOptions {
    int matches = 20;
    int first = 0;  // index of the first match (its seed and Vorm types), to look at one again
    bool random = true;
    bool self = true;
    bool autopilot = false;
    std::uint32_t seed = 1;
    double cap = 600.0;
    bool verbose = false;
    bool trace = false;  // twice a second: segments, lives, blinking and where the heads are
};

struct MatchResult {
    bool finished = false;
    int winner = -1;  // player 0 or 1
    int rounds = 0;
    double battleSeconds = 0.0;
};

// The other side's hands on the keyboard during a battle.
class Opponent {
public:
    virtual ~Opponent() = default;
    virtual void Steer() = 0;  // before each battle frame
    virtual void LetGo() = 0;  // out of the battle
};

const VormHeadComponent* HeadOf(Scenario& game, int player);

// A Vorm steered at random: every quarter to whole second it picks left,
// right or straight on, and now and then presses its skill.
class RandomSteerer : public Opponent {
public:
    RandomSteerer(Scenario& scenario, int steered, std::uint32_t seed)
        : player(steered), game(scenario), state(seed | 1u) {}
    ~RandomSteerer() override { RandomSteerer::LetGo(); }

    void Steer() override {
        if (const VormHeadComponent* head = HeadOf(game, player)) Steer(*head);
    }
    void Steer(const VormHeadComponent& head) {
        if (skillHeld) game.Release(skillHeld), skillHeld = 0;
        if (game.Time() >= nextChange) {
            LetGo();
            const std::uint32_t pick = Next() % 3;
            if (pick == 0) game.Press(held = head.keyLeft);
            if (pick == 1) game.Press(held = head.keyRight);
            if (Next() % 3 == 0) game.Press(skillHeld = head.keySkill);
            nextChange = game.Time() + 0.25 + static_cast<double>(Next() % 750) / 1000.0;
        }
    }
    void LetGo() override {
        if (held) game.Release(held), held = 0;
        if (skillHeld) game.Release(skillHeld), skillHeld = 0;
        nextChange = 0.0;
    }

    const int player;

private:
    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    Scenario& game;
    std::uint32_t state;
    int held = 0;
    int skillHeld = 0;
    double nextChange = 0.0;
};

// The scenario autopilot playing one side's keys (the computer's keys, which
// it also presses, are ignored).
class AutopilotOpponent : public Opponent {
public:
    AutopilotOpponent(Scenario& game, int player) : pilot(game, player) {}
    void Steer() override { pilot.Steer(); }
    void LetGo() override { pilot.LetGo(); }

private:
    Autopilot pilot;
};

const VormHeadComponent* HeadOf(Scenario& game, int player) {
    const VormHeadComponent* found = nullptr;
    game.game->entityManager->componentManager->ForEachComponent<VormHeadComponent>([&](VormHeadComponent* head) {
        if (!found && head->player == player) found = head;
    });
    return found;
}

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

MatchResult PlayMatch(Scenario& game, const DuelOptions& options, Opponent* steerer) {
    MatchResult result;
    // From the start-up screens straight to the countdown; after a match, the
    // win screen's Restart (a wipe, then a fresh match and the countdown).
    requestedState = currentState == WinScreen || currentState == Battle ? Restart : Countdown;
    if (!game.WaitState(Countdown, 5.0)) return result;
    bool inBattle = false;
    while (game.Running() && currentState != WinScreen && result.battleSeconds < options.cap) {
        if (currentState == Battle) {
            if (!inBattle) ++result.rounds, inBattle = true;
            if (steerer) steerer->Steer();
            const double before = game.Time();
            if (options.trace && static_cast<int>(result.battleSeconds * 60) % 30 == 0) {
                const VormHeadComponent* a = HeadOf(game, 0);
                const VormHeadComponent* b = HeadOf(game, 1);
                if (a && b) {
                    auto pa = a->owner->GetComponent<TransformComponent>()->position;
                    auto pb = b->owner->GetComponent<TransformComponent>()->position;
                    std::printf(
                        "  t=%.1f segments %zu %zu lives %d %d inv %.1f %.1f d=%.0f p1=(%.0f,%.0f) p2=(%.0f,%.0f)\n",
                        result.battleSeconds, a->body.size() - 1, b->body.size() - 1, a->lives, b->lives,
                        a->owner->GetComponent<InvulnerableComponent>()->timeLeft,
                        b->owner->GetComponent<InvulnerableComponent>()->timeLeft, std::hypot(pa.x - pb.x, pa.y - pb.y),
                        pa.x, pa.y, pb.x, pb.y);
                }
            }
            game.Step(1);
            result.battleSeconds += game.Time() - before;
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
    int matches = 0, unfinished = 0;
    int wins[2] = {0, 0};  // against itself: {player 1, player 2}; otherwise {computer, opponent}
    std::vector<double> lengths;
    std::vector<int> rounds;
};

void Print(const char* title, const char* names[2], const Tally& t, double wallSeconds) {
    std::printf("%s: %d matches, %.0f s of wall time\n", title, t.matches, wallSeconds);
    for (int s = 0; s < 2; ++s)
        std::printf("  %-16s wins %3d  (%.1f %%)\n", names[s], t.wins[s],
                    t.matches ? 100.0 * t.wins[s] / t.matches : 0.0);
    std::printf("  %-16s      %3d  (%.1f %%)\n", "unfinished", t.unfinished,
                t.matches ? 100.0 * t.unfinished / t.matches : 0.0);
    if (!t.lengths.empty()) {
        double sum = 0.0;
        for (double l : t.lengths) sum += l;
        int roundSum = 0;
        for (int r : t.rounds) roundSum += r;
        std::printf("  match length      mean %.1f s, min %.1f s, max %.1f s (battle time)\n", sum / t.lengths.size(),
                    *std::min_element(t.lengths.begin(), t.lengths.end()),
                    *std::max_element(t.lengths.begin(), t.lengths.end()));
        std::printf("  rounds per match  mean %.2f, min %d, max %d\n", static_cast<double>(roundSum) / t.rounds.size(),
                    *std::min_element(t.rounds.begin(), t.rounds.end()),
                    *std::max_element(t.rounds.begin(), t.rounds.end()));
    }
    std::fflush(stdout);
}

bool ParseOptions(int argc, char** argv, DuelOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--matches" && hasValue) {
            o.matches = std::atoi(argv[++i]);
            if (o.matches < 1) return false;
        } else if (arg == "--against" && hasValue) {
            const std::string which = argv[++i];
            if (which != "random" && which != "self" && which != "both" && which != "autopilot" && which != "all")
                return false;
            o.random = which == "random" || which == "both" || which == "all";
            o.self = which == "self" || which == "both" || which == "all";
            o.autopilot = which == "autopilot" || which == "all";
        } else if (arg == "--from" && hasValue) {
            o.first = std::atoi(argv[++i]);
            if (o.first < 0) return false;
        } else if (arg == "--seed" && hasValue) {
            o.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--cap" && hasValue) {
            o.cap = std::atof(argv[++i]);
            if (o.cap <= 0.0) return false;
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

}  // namespace

int main(int argc, char** argv) {
    DuelOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: vorms_duel [--matches N] [--from M] [--against random|self|both|autopilot|all] [--seed S] "
                     "[--cap SECONDS] "
                     "[--verbose] [--trace]\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "x11", 0);
    PlatSetWindowHidden(true);
    Scenario game;
    if (!game.Boot("duel_log.txt")) {
        std::fprintf(stderr, "vorms_duel: the game did not start (no display or no OpenGL 2.0)\n");
        return 1;
    }
    game.drawEveryFrame = false;
    // Nothing is looked at: clear and show a single pixel instead of the
    // whole window, which software OpenGL would otherwise fill every frame.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);

    enum Pairing { AgainstRandom, AgainstSelf, AgainstAutopilot };
    for (int pairing = AgainstRandom; pairing <= AgainstAutopilot; ++pairing) {
        const bool wanted[3] = {options.random, options.self, options.autopilot};
        if (!wanted[pairing]) continue;
        const bool againstItself = pairing == AgainstSelf;
        Tally tally;
        const auto start = std::chrono::steady_clock::now();
        for (int m = options.first; m < options.first + options.matches; ++m) {
            const std::uint32_t seed = options.seed * 1000u + static_cast<std::uint32_t>(pairing * 500 + m);
            std::srand(seed);
            SeedComputers(seed);
            const int computerSide = m % 2;
            RandomSteerer randomSteerer(game, 1 - computerSide, seed * 7u + 3u);
            AutopilotOpponent autopilot(game, 1 - computerSide);
            Opponent* opponent = pairing == AgainstRandom      ? static_cast<Opponent*>(&randomSteerer)
                                 : pairing == AgainstAutopilot ? static_cast<Opponent*>(&autopilot)
                                                               : nullptr;
            for (int p = 0; p < 2; ++p)
                SetController(p, !againstItself && p != computerSide ? Controller::Player : Controller::Computer);
            // Every pairing of Vorm types comes round, each with the computer on either side.
            const int types = (m / 2) % 9;
            ChooseTypes(game, static_cast<VormType>(types / 3), static_cast<VormType>(types % 3));

            const MatchResult r = PlayMatch(game, options, opponent);
            if (!game.Running()) {
                std::fprintf(stderr, "vorms_duel: the game stopped\n");
                return 1;
            }
            ++tally.matches;
            if (!r.finished) {
                ++tally.unfinished;
            } else {
                tally.lengths.push_back(r.battleSeconds);
                tally.rounds.push_back(r.rounds);
                const int side = againstItself ? r.winner : (r.winner == computerSide ? 0 : 1);
                if (side == 0 || side == 1) ++tally.wins[side];
            }
            if (options.verbose)
                std::printf("  match %d: %s, %d rounds, %.1f s\n", m + 1,
                            !r.finished                ? "unfinished"
                            : againstItself            ? (r.winner == 0 ? "player 1 won" : "player 2 won")
                            : r.winner == computerSide ? "computer won"
                                                       : "opponent won",
                            r.rounds, r.battleSeconds);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const char* titles[3] = {"computer vs random steerer", "computer vs computer", "computer vs autopilot"};
        const char* names[3][2] = {{"computer", "random steerer"}, {"player 1", "player 2"}, {"computer", "autopilot"}};
        Print(titles[pairing], names[pairing], tally, wall);
    }
    for (int p = 0; p < 2; ++p) SetController(p, Controller::Player);
    return 0;
}
