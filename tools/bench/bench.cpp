// A heavy battle for profiling: both Vorms grown past 40 segments and steering
// in curves, the whole city standing, trails, explosions and drifting pickups,
// the camera held zoomed out at 0.5. Runs the frame loop pass by pass on the
// test clock (no waiting) and times each part of it.
//
//   vorms_bench [frames]      (default 1200; at least 1000 are measured)
//
// A third run shows what the render pass would cost if sprites lying wholly
// outside the window were not handed to the driver at all.

#include <time.h>

#include <cmath>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "ecs/gamestatemanager.h"
#include "ecs/systemmanager.h"
#include "mk.h"
#include "platform.h"
#include "scenario.h"
#include "systems/buildingssystem.h"
#include "systems/graphicssystem.h"
#include "systems/particlesystem.h"
#include "systems/powerupsystem.h"
#include "systems/vormsystem.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;
constexpr std::size_t kMinSegments = 42;  // 40 body segments and more, tail included
constexpr float kBenchZoom = 0.5f;
constexpr float kGlowMargin = 16.0f;  // window pixels the glow copies reach beyond a sprite

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// One measured part of a frame: thread CPU time and wall time per frame.
struct Series {
    std::vector<double> cpu, wall;
    void Add(double c, double w) {
        cpu.push_back(c);
        wall.push_back(w);
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

void PrintSeries(const char* what, const Series& s) {
    std::printf("  %-26s cpu median %7.3f ms  p99 %7.3f ms   wall median %7.3f ms  p99 %7.3f ms\n", what,
                Percentile(s.cpu, 0.5), Percentile(s.cpu, 0.99), Percentile(s.wall, 0.5), Percentile(s.wall, 0.99));
}

class Bench {
public:
    explicit Bench(Scenario& s) : scenario(s), game(*s.game) {}

    bool Prepare() {
        requestedState = Battle;
        if (!scenario.WaitState(Battle, 30.0)) {
            std::printf("bench: the game did not reach the battle (state %s)\n", GameStateName(currentState));
            return false;
        }
        vorms = game.systemManager->GetSystem<VormSystem>("Vorm");
        power = game.systemManager->GetSystem<PowerUpSystem>("Power Up");
        particles = game.systemManager->GetSystem<ParticleSystem>("Particles");
        city = game.systemManager->GetSystem<BuildingsSystem>("Buildings");
        graphics = game.systemManager->GetSystem<GraphicsSystem>("Graphics");
        if (!vorms || !graphics) {
            std::printf("bench: the Vorm or graphics system is not registered\n");
            return false;
        }
        if (!power) std::printf("bench: no power-up system; no pickups\n");
        if (!particles) std::printf("bench: no particle system; no explosions\n");
        if (!city) std::printf("bench: no buildings system; no city\n");
        return true;
    }

    // Keeps the battle heavy: long Vorms, camera at 0.5, explosions and pickups.
    void Stage(long frame) {
        if (currentState != Battle) {
            ++battleRestarts;
            requestedState = Battle;
        }
        std::vector<VormHeadComponent*> heads;
        game.entityManager->componentManager->ForEachComponent<VormHeadComponent>(
            [&](VormHeadComponent* v) { heads.push_back(v); });
        for (VormHeadComponent* v : heads)
            while (v->body.size() < kMinSegments)
                if (!vorms->AddBodySegment(v->owner, VormSystem::BodyKey(v->player, static_cast<VormType>(v->vormType)),
                                           v->player))
                    break;

        if (CameraComponent* camera = game.entityManager->componentManager->Head<CameraComponent>()) {
            camera->autoZoom = false;
            camera->zoom = kBenchZoom;
            // Follow the heads by hand, since the automatic zoom is off.
            if (camera->targets.size() >= 2 && camera->targets.front() && camera->targets.back())
                camera->targetCentre = MKVec2{
                    -(camera->targets.front()->position.x + camera->targets.back()->position.x) / 2.0f,
                    -(camera->targets.front()->position.y + camera->targets.back()->position.y) / 2.0f};
        }

        // Steering in curves: each player swaps turning direction on its own beat.
        const bool p1Right = (frame / 90) % 2 == 0;
        const bool p2Right = (frame / 130) % 2 == 1;
        PlatSetKey('D', p1Right);
        PlatSetKey('A', !p1Right);
        PlatSetKey(PLAT_VK_RIGHT, p2Right);
        PlatSetKey(PLAT_VK_LEFT, !p2Right);

        if (heads.empty()) return;
        VormHeadComponent* v = heads[static_cast<std::size_t>(frame) % heads.size()];
        auto* at = v->owner->GetComponent<TransformComponent>();
        if (particles && frame % 15 == 0 && at) particles->CreateEffect(at, EffectExplosion);
        if (power && frame % 20 == 0 && at) {
            const float chance = power->spawnChance;
            power->spawnChance = 1.1f;
            power->SpawnPickup(*at, *at);
            power->spawnChance = chance;
        }
    }

    // Switches off the drawing of every sprite that lies wholly outside the
    // window this frame; the camera sets the flags afresh in its own update.
    int SkipOffWindow() {
        const CameraComponent* camera = game.entityManager->componentManager->Head<CameraComponent>();
        if (!camera) return 0;
        int skipped = 0;
        game.entityManager->componentManager->ForEachComponent<DrawComponent>([&](DrawComponent* draw) {
            const TransformComponent* t = draw->transform;
            if (!t) return;
            const float z = camera->zoom;
            const float x = (t->position.x + camera->translation.x + camera->shakeOffset.x) * z;
            const float y = (t->position.y + camera->translation.y + camera->shakeOffset.y) * z;
            const float hx = t->scale.x * t->scaleMultiplier.x * draw->meshScale.x * 0.5f;
            const float hy = t->scale.y * t->scaleMultiplier.y * draw->meshScale.y * 0.5f;
            const float reach = std::sqrt(hx * hx + hy * hy) * z + kGlowMargin;  // any rotation
            if (x - reach > gMKWinMaxX || x + reach < gMKWinMinX || y - reach > gMKWinMaxY || y + reach < gMKWinMinY) {
                draw->active = false;
                ++skipped;
            }
        });
        return skipped;
    }

    // One pass of the frame loop, timed part by part.
    void Pass(bool render) {
        if (render) MKSysFrameStart();
        MKInputUpdate();
        frameDt = kDt;
        game.gameStateManager->Update();

        const unsigned long long drawsBefore = MKGfxMeshDrawCount();
        double simCpu = 0.0, simWall = 0.0, drawCpu = 0.0, drawWall = 0.0;
        for (std::size_t i = 0; i < game.systemManager->systems.size(); ++i) {
            BaseSystem* system = game.systemManager->systems[i];
            if (!system->active) continue;
            const bool isGraphics = system == graphics;
            if (isGraphics && !render) continue;
            if (isGraphics && skipOffWindow) {
                const int skipped = SkipOffWindow();
                if (measuring) skippedSprites.push_back(skipped);
            }
            const double c0 = ThreadCpuMs(), w0 = WallMs();
            system->Update(RunsOnRealTime(system) ? frameDt : timeScale * frameDt);
            const double c = ThreadCpuMs() - c0, w = WallMs() - w0;
            if (isGraphics) {
                drawCpu += c;
                drawWall += w;
            } else {
                simCpu += c;
                simWall += w;
                if (measuring) perSystem[system->name] += c;
            }
        }
        const double c0 = ThreadCpuMs(), w0 = WallMs();
        game.entityManager->FlushDeletionQueue();
        simCpu += ThreadCpuMs() - c0;
        simWall += WallMs() - w0;

        double presentCpu = 0.0, presentWall = 0.0;
        if (render) {
            const double p0 = ThreadCpuMs(), q0 = WallMs();
            MKSysFrameEnd();
            presentCpu = ThreadCpuMs() - p0;
            presentWall = WallMs() - q0;
        }
        if (!measuring) return;
        systemsTime.Add(simCpu, simWall);
        if (render) {
            renderTime.Add(drawCpu, drawWall);
            presentTime.Add(presentCpu, presentWall);
            frameTime.Add(simCpu + drawCpu + presentCpu, simWall + drawWall + presentWall);
            drawCalls.push_back(static_cast<double>(MKGfxMeshDrawCount() - drawsBefore));
        }
    }

    void Run(bool render, int frames) {
        measuring = false;
        for (int i = 0; i < kWarmUpFrames; ++i, ++frame) {
            Stage(frame);
            Pass(render);
        }
        measuring = true;
        for (int i = 0; i < frames; ++i, ++frame) {
            Stage(frame);
            Pass(render);
        }
        measuring = false;
    }

    void Report(const char* title, int frames) {
        std::printf("%s (%d frames, budget 16.7 ms)\n", title, frames);
        PrintSeries("system updates", systemsTime);
        if (!renderTime.cpu.empty()) {
            PrintSeries("render pass (Graphics)", renderTime);
            PrintSeries("present (frame end)", presentTime);
            PrintSeries("whole frame", frameTime);
            std::printf("  draw calls per frame: median %.0f  p99 %.0f  max %.0f\n", Percentile(drawCalls, 0.5),
                        Percentile(drawCalls, 0.99), Percentile(drawCalls, 1.0));
            if (!skippedSprites.empty())
                std::printf("  sprites skipped off-window per frame: median %.0f\n", Percentile(skippedSprites, 0.5));
        }
        std::vector<std::pair<double, std::string>> costs;
        for (const auto& [name, ms] : perSystem) costs.push_back({ms / frames, name});
        std::sort(costs.rbegin(), costs.rend());
        std::printf("  mean cpu per frame by system:");
        for (std::size_t i = 0; i < costs.size() && i < 8; ++i)
            std::printf(" %s %.3f ms%s", costs[i].second.c_str(), costs[i].first, i + 1 < costs.size() ? "," : "");
        std::printf("\n");
        Census();
        systemsTime = renderTime = presentTime = frameTime = Series{};
        drawCalls.clear();
        skippedSprites.clear();
        perSystem.clear();
    }

    // A new city is laid out in one step (after the 1001st fall or at a round
    // reset); the old one goes in that step's deletion pass.
    void TimeRelayout() {
        if (!city) return;
        const double c0 = ThreadCpuMs();
        city->ResetBuildings();
        const double layout = ThreadCpuMs() - c0;
        const double d0 = ThreadCpuMs();
        game.entityManager->FlushDeletionQueue();
        std::printf("City re-layout: %.3f ms to place 1500 buildings, %.3f ms to delete the old ones\n", layout,
                    ThreadCpuMs() - d0);
    }

    // What the battle holds now.
    void Census() {
        const EntityManager& e = *game.entityManager;
        auto count = [&](EntityKind kind) {
            int n = 0;
            for (BaseEntity* it = e.Head(kind); it; it = it->next) ++n;
            return n;
        };
        int drawn = 0;
        e.componentManager->ForEachComponent<DrawComponent>([&](DrawComponent*) { ++drawn; });
        std::printf("  world: %d buildings, %d body pieces, %d particles, %d pickups, %d drawables on; "
                    "battle re-entered %d times\n",
                    count(EntityKind::StaticObject), count(EntityKind::VormBody), count(EntityKind::Particle),
                    count(EntityKind::PowerUpHolder), drawn, battleRestarts);
    }

    Scenario& scenario;
    ECSystem& game;
    VormSystem* vorms = nullptr;
    PowerUpSystem* power = nullptr;
    ParticleSystem* particles = nullptr;
    BuildingsSystem* city = nullptr;
    GraphicsSystem* graphics = nullptr;
    long frame = 0;
    bool measuring = false;
    bool skipOffWindow = false;
    int battleRestarts = 0;
    Series systemsTime, renderTime, presentTime, frameTime;
    std::vector<double> drawCalls, skippedSprites;
    std::map<std::string, double> perSystem;
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = std::max(argc > 1 ? std::atoi(argv[1]) : 1200, 1);
    Scenario scenario;
    if (!scenario.Boot("bench_log.txt")) {
        std::printf("bench: no window (run under xvfb-run from the bin folder)\n");
        return 1;
    }
    std::srand(20261214);
    Bench bench(scenario);
    if (!bench.Prepare()) return 1;

    bench.TimeRelayout();
    bench.Run(true, frames);
    bench.Report("Battle with rendering", frames);
    bench.Run(false, frames);
    bench.Report("Simulation only (render pass skipped)", frames);
    bench.skipOffWindow = true;
    bench.Run(true, frames);
    bench.Report("Battle with rendering, sprites outside the window not drawn (what-if)", frames);
    return 0;
}
