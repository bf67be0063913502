// Frame costs of three scenes on this machine, each against its floor:
//
//   main menu       the main menu as it starts, the camera swinging its zoom
//   typical battle  both Vorms at about 25 pieces steering in curves, the
//                   automatic camera, an explosion each second and a pickup
//                   every 1.5 s
//   heavy battle    both Vorms grown past 40 segments, the whole city, trails,
//                   explosions and pickups, the camera held at zoom 0.5
//
// Each scene runs the frame loop pass by pass on the test clock (no waiting,
// no frame cap) and measures the wall time of every pass including the
// present, and the game thread's CPU time. Every tenth measured frame is
// recorded instead (the list of quads the frame drew, with texture, corners,
// colour and blend mode, in drawing order) and replayed right after through
// the plainest OpenGL path that draws the same quads (one
// vertex buffer, one draw call per run of quads sharing texture, filter and
// blend mode, no per-quad state, the simplest shader that gives the run's pixels)
// in the same window: the scene's floor. Its wall time is what the whole
// machine needs for those quads; its game-thread CPU time is the least a
// frame of them costs the calling thread with this driver (state checks,
// vertex work and binning run there; only the rasterising runs on the
// driver's own threads). Scene frames and floor frames alternate, and the
// scenes are repeated in rounds, so that a busy machine disturbs them alike.
//
// Each scene is measured at every render scale step of the kit, in blocks of
// ten frames taking the steps in turn; the floor is replayed at the same
// scale (drawn into a target of that size and stretched over the window, as
// the game does). A second run of each scene lets the render scale control
// choose: it prints the scale the control settles on, how often it changed
// once settled, and the passes' wall time there.
//
//   vorms_bench [FRAMES] [ROUNDS] [SCENE...] [reference] [scale1] [texts-scaled]
//       FRAMES measured frames per scene and round (300), ROUNDS rounds (3),
//       SCENE "menu", "typical" or "heavy" to run only those (all three);
//       "reference" runs each scene a second time drawn the reference way
//       (every sprite blended, every glow as its 14 copies, nothing skipped:
//       the drawing as it was before the cheaper ways), for a before and after;
//       "scale1" measures at render scale 1 only, without the control's run;
//       "texts-scaled" also measures each reduced step with the texts drawn
//       into the scaled target (the game prints them at full resolution
//       after the scaled frame)
//
// Last, it times the frame wait itself on the real counter with frames that
// draw next to nothing (the frame times and the game thread's share of a core).
//
// Run from the bin folder under Xvfb with a 1920 x 1080 screen.

#include <GL/glew.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "ecs/gamestatemanager.h"
#include "ecs/systemmanager.h"
#include "mk.h"
#include "mkinternal.h"
#include "mkrenderscale.h"
#include "platform.h"
#include "scenario.h"
#include "showcase.h"
#include "systems/buildingssystem.h"
#include "systems/graphicssystem.h"
#include "systems/particlesystem.h"
#include "systems/powerupsystem.h"
#include "systems/vormsystem.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;
constexpr int kRecordEvery = 10;
constexpr int kReplays = 4;  // times each recorded frame is replayed for the floor
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kBlock = 10;              // frames in a row at one render scale
constexpr int kAdaptiveFrames = 900;    // passes of the control's own run
constexpr double kSettleSeconds = 2.0;  // the control's first seconds, left out

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Every thread of the process (the game's and the GL driver's).
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

std::vector<unsigned char> ReadBackBuffer() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// ---- the floor: recorded quads replayed the plain way ------------------------------

const char* kReplayVertex =
    "attribute vec2 aPosition;\n"
    "attribute vec2 aUv;\n"
    "attribute vec4 aTint;\n"
    "attribute vec4 aBlend;\n"
    "varying vec2 vUv;\n"
    "varying vec4 vTint;\n"
    "varying vec4 vBlend;\n"
    "void main() {\n"
    "  vUv = aUv; vTint = aTint; vBlend = aBlend;\n"
    "  gl_Position = vec4(aPosition, 0.0, 1.0);\n"
    "}\n";
const char* kReplayFragment =
    "uniform sampler2D uTexture;\n"
    "varying vec2 vUv;\n"
    "varying vec4 vTint;\n"
    "varying vec4 vBlend;\n"
    "void main() {\n"
    "  vec2 uv = vUv;\n"
    "  if (uv.x > 1.0) uv.x -= 1.0;\n"
    "  if (uv.y > 1.0) uv.y -= 1.0;\n"
    "  vec4 c = texture2D(uTexture, uv);\n"
    "  gl_FragColor = vec4(mix(c.rgb, vBlend.rgb, vBlend.a) * vTint.rgb, c.a * vTint.a);\n"
    "}\n";
// For runs without a blend colour whose coordinates stay at or below 1.
const char* kPlainFragment =
    "uniform sampler2D uTexture;\n"
    "varying vec2 vUv;\n"
    "varying vec4 vTint;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(uTexture, vUv) * vTint;\n"
    "}\n";

GLuint Compile(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// One recorded frame, ready to be drawn again.
class ReplayFrame {
public:
    // Takes the kit's recording. False when a texture it used is gone.
    bool Take() {
        const MKGfxRecordedDraw* draws = MKGfxRecordedDraws();
        const MKGfxRecordedVertex* vertices = MKGfxRecordedVertices();
        std::vector<float> data;
        for (uint32_t d = 0; d < MKGfxRecordedDrawCount(); ++d) {
            const MKGfxRecordedDraw& draw = draws[d];
            if (draw.texture && !glIsTexture(draw.texture)) return false;
            const GLint first = static_cast<GLint>(data.size() / kFloats);
            bool plain = draw.blendColor[3] == 0.0f;
            for (uint32_t v = draw.firstVertex; v < draw.firstVertex + draw.vertexCount; ++v) {
                const MKGfxRecordedVertex& in = vertices[v];
                const float vertex[kFloats] = {in.x / (kWidth * 0.5f),
                                               in.y / (kHeight * 0.5f),
                                               in.u + draw.textureOffset[0],
                                               in.v + draw.textureOffset[1],
                                               draw.tint[0],
                                               draw.tint[1],
                                               draw.tint[2],
                                               draw.tint[3],
                                               draw.blendColor[0],
                                               draw.blendColor[1],
                                               draw.blendColor[2],
                                               draw.blendColor[3]};
                data.insert(data.end(), vertex, vertex + kFloats);
                plain = plain && vertex[2] <= 1.0f && vertex[3] <= 1.0f;
            }
            // Runs of quads with the same texture, blend mode and program go in one call.
            if (!runs.empty() && runs.back().texture == draw.texture && runs.back().blend == draw.blendMode &&
                runs.back().filter == draw.textureMode && runs.back().plain == plain)
                runs.back().count += static_cast<GLsizei>(draw.vertexCount);
            else
                runs.push_back(Run{draw.texture, draw.blendMode, draw.textureMode, plain, first,
                                   static_cast<GLsizei>(draw.vertexCount)});
        }
        quads = static_cast<int>(data.size() / kFloats / 6);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return true;
    }
    void Free() {
        if (buffer) glDeleteBuffers(1, &buffer);
        buffer = 0;
    }

    // Clear, draw, (finish,) present. With a target of `width` x `height`
    // (render scale below 1) the frame is drawn there and stretched over the window.
    void Play(const GLuint programs[2], bool finish, std::vector<unsigned char>* picture = nullptr, GLuint target = 0,
              int width = kWidth, int height = kHeight) const {
        if (target) glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const GLsizei stride = kFloats * sizeof(float);
        const int sizes[4] = {2, 2, 4, 4};
        std::size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
            offset += sizes[a] * sizeof(float);
        }
        glActiveTexture(GL_TEXTURE0);
        unsigned blend = ~0u;
        GLuint texture = ~0u, program = 0;
        for (const Run& run : runs) {
            if (programs[run.plain ? 1 : 0] != program) glUseProgram(program = programs[run.plain ? 1 : 0]);
            if (run.blend != blend) {
                blend = run.blend;
                if (blend == MK_BLEND_MODE_NONE) {
                    glDisable(GL_BLEND);
                } else {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, blend == MK_BLEND_MODE_ADD ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                }
            }
            if (run.texture != texture) glBindTexture(GL_TEXTURE_2D, texture = run.texture);
            const GLint filter = run.filter == MK_TEXTURE_MODE_LINEAR ? GL_LINEAR : GL_NEAREST;
            GLint now = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &now);
            if (now != filter) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            }
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
        }
        for (GLuint a = 0; a < 4; ++a) glDisableVertexAttribArray(a);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glUseProgram(0);
        if (target) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, width, height, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        if (picture) *picture = ReadBackBuffer();
        if (finish) glFinish();
        PlatSwapBuffers();
    }

    int quads = 0;
    std::size_t Runs() const { return runs.size(); }

private:
    static constexpr int kFloats = 12;
    struct Run {
        GLuint texture;
        unsigned blend;
        unsigned filter;
        bool plain;
        GLint first;
        GLsizei count;
    };
    std::vector<Run> runs;
    GLuint buffer = 0;
};

GLuint ReplayProgram(const char* fragment) {
    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kReplayVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment));
    const char* names[4] = {"aPosition", "aUv", "aTint", "aBlend"};
    for (GLuint a = 0; a < 4; ++a) glBindAttribLocation(program, a, names[a]);
    glLinkProgram(program);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    glUseProgram(0);
    return program;
}

// The floor's own off-screen target at a render scale below 1.
struct ReplayTarget {
    GLuint fbo = 0, color = 0;
    int width = kWidth, height = kHeight;
    void Make(float scale) {
        Free();
        if (scale >= 1.0f) return;
        width = static_cast<int>(std::lround(kWidth * scale));
        height = static_cast<int>(std::lround(kHeight * scale));
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void Free() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        fbo = color = 0;
        width = kWidth;
        height = kHeight;
    }
};

void FreeProgram(GLuint program) {
    GLuint shaders[2];
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    for (GLsizei i = 0; i < count; ++i) glDeleteShader(shaders[i]);
    glDeleteProgram(program);
}

// ---- the scenes --------------------------------------------------------------------

struct Samples {
    std::vector<double> wall, cpu, floorWall, floorFinishWall, floorCpu, draws, quads, runs;
    std::vector<double> outside, covered, opaque, trimmed, aligned, glowSums, glowCopies, built, arrived;
    std::vector<double> startup, firstFrame;
    std::vector<double> finishWait, swap;                 // the present's parts, ms
    std::vector<double> processCpu;                       // CPU time of all the process's threads, ms
    std::vector<double> glowBuildMs, borrowed;            // glow sums: time making them, glows borrowing one
    std::vector<double> settledStep, changes;             // the control's runs: one value each
    std::map<const char*, std::vector<double>> systemMs;  // by system name, per measured frame it ran
    int replayLargest = -1;
    double replayDiffering = 0.0;
};

class Scene {
public:
    virtual ~Scene() = default;
    virtual const char* Name() const = 0;
    // Brings the freshly booted game to the scene.
    virtual bool Prepare(Scenario& s) = 0;
    // Holds the scene in shape before frame `frame`.
    virtual void Stage(Scenario& s, long frame) = 0;
};

CameraComponent* Camera(Scenario& s) { return s.game->entityManager->componentManager->Head<CameraComponent>(); }

bool Reach(Scenario& s, int state) {
    requestedState = state;
    if (!s.WaitState(state, 30.0)) {
        std::printf("bench: the game did not reach %s (it is in %s)\n", GameStateName(state),
                    GameStateName(currentState));
        return false;
    }
    const GameStateManager& machine = *s.game->gameStateManager;
    for (int i = 0; i < 120 && (machine.wipingIn || machine.wipingOut); ++i) s.Step(1);
    return true;
}

// Keeps each Vorm at `pieces` body pieces (tail included) or more.
void TopUp(Scenario& s, std::size_t pieces) {
    auto* vorms = s.game->systemManager->GetSystem<VormSystem>("Vorm");
    if (!vorms) return;
    std::vector<VormHeadComponent*> heads;
    s.game->entityManager->componentManager->ForEachComponent<VormHeadComponent>(
        [&](VormHeadComponent* v) { heads.push_back(v); });
    for (VormHeadComponent* v : heads)
        while (v->body.size() < pieces)
            if (!vorms->AddBodySegment(v->owner, VormSystem::BodyKey(v->player, static_cast<VormType>(v->vormType)),
                                       v->player))
                break;
}

// Both players steer in curves, each swapping direction on its own beat.
void Steer(long frame, int beat1, int beat2) {
    const bool p1Right = (frame / beat1) % 2 == 0;
    const bool p2Right = (frame / beat2) % 2 == 1;
    PlatSetKey('D', p1Right);
    PlatSetKey('A', !p1Right);
    PlatSetKey(PLAT_VK_RIGHT, p2Right);
    PlatSetKey(PLAT_VK_LEFT, !p2Right);
}

// An explosion every `explosionEvery` frames and a pickup every
// `pickupEvery`, at the two heads in turn.
void Effects(Scenario& s, long frame, int explosionEvery, int pickupEvery) {
    std::vector<VormHeadComponent*> heads;
    s.game->entityManager->componentManager->ForEachComponent<VormHeadComponent>(
        [&](VormHeadComponent* v) { heads.push_back(v); });
    if (heads.empty()) return;
    auto* at = heads[static_cast<std::size_t>(frame) % heads.size()]->owner->GetComponent<TransformComponent>();
    auto* particles = s.game->systemManager->GetSystem<ParticleSystem>("Particles");
    auto* power = s.game->systemManager->GetSystem<PowerUpSystem>("Power Up");
    if (particles && frame % explosionEvery == 0 && at) particles->CreateEffect(at, EffectExplosion);
    if (power && frame % pickupEvery == 0 && at) {
        const float chance = power->spawnChance;
        power->spawnChance = 1.1f;
        power->SpawnPickup(*at, *at);
        power->spawnChance = chance;
    }
}

class MainMenuScene : public Scene {
public:
    const char* Name() const override { return "main menu"; }
    bool Prepare(Scenario& s) override { return Reach(s, MainMenu); }
    void Stage(Scenario&, long) override {}
};

class TypicalBattle : public Scene {
public:
    const char* Name() const override { return "typical battle"; }
    bool Prepare(Scenario& s) override { return Reach(s, Countdown) && Reach(s, Battle); }
    void Stage(Scenario& s, long frame) override {
        if (currentState != Battle) requestedState = Battle;
        TopUp(s, 25);
        Steer(frame, 100, 140);
        Effects(s, frame, 60, 90);
    }
};

class HeavyBattle : public Scene {
public:
    const char* Name() const override { return "heavy battle"; }
    bool Prepare(Scenario& s) override { return Reach(s, Countdown) && Reach(s, Battle); }
    void Stage(Scenario& s, long frame) override {
        if (currentState != Battle) requestedState = Battle;
        TopUp(s, 42);
        if (CameraComponent* camera = Camera(s)) {
            camera->autoZoom = false;
            camera->zoom = 0.5f;
            // Follow the heads by hand, since the automatic zoom is off.
            if (camera->targets.size() >= 2 && camera->targets.front() && camera->targets.back())
                camera->targetCentre =
                    MKVec2{-(camera->targets.front()->position.x + camera->targets.back()->position.x) / 2.0f,
                           -(camera->targets.front()->position.y + camera->targets.back()->position.y) / 2.0f};
        }
        Steer(frame, 90, 130);
        Effects(s, frame, 15, 20);
    }
};

// One pass of the frame loop with dt 1/60, as the real loop runs it.
void Pass(Scenario& s, const PassOptions& options = {}) { s.game->RunPass(kDt, options); }

// The measured runs of one scene, by render scale step (and the control's own run).
struct SceneSamples {
    std::map<int, Samples> steps;        // fixed render scale step -> samples
    std::map<int, Samples> textsScaled;  // the same with the texts drawn into the scaled target
    Samples adaptive;
};

// Boots the game into the scene, runs the warm-up and returns the graphics system.
GraphicsSystem* Start(Scenario& s, Scene& scene, bool reference, Samples& out, long& frame) {
    const double boot0 = WallMs();
    if (!s.Boot("bench_log.txt")) {
        std::printf("bench: no window (run under xvfb-run from the bin folder)\n");
        std::exit(1);
    }
    std::srand(20261214);
    Pass(s);  // the first presented frame (the splash)
    out.startup.push_back(WallMs() - boot0);
    if (!scene.Prepare(s)) std::exit(1);
    auto* graphics = s.game->systemManager->GetSystem<GraphicsSystem>("Graphics");
    if (graphics) graphics->referenceDrawing = reference;
    for (int i = 0; i < kWarmUpFrames; ++i, ++frame) {
        scene.Stage(s, frame);
        Pass(s);
    }
    return graphics;
}

void TakeCounts(const GraphicsSystem* graphics, Samples& out) {
    if (!graphics) return;
    const GraphicsSystem::FrameCounts& c = graphics->lastFrame;
    out.outside.push_back(c.outside);
    out.covered.push_back(c.covered);
    out.opaque.push_back(c.opaque);
    out.trimmed.push_back(c.trimmed);
    out.aligned.push_back(c.aligned);
    out.glowSums.push_back(c.glowSums);
    out.glowCopies.push_back(c.glowCopies);
    out.built.push_back(graphics->glowCache.builtThisFrame);
    out.arrived.push_back(graphics->glowCache.arrivedThisFrame);
    out.glowBuildMs.push_back(graphics->glowCache.buildMsThisFrame);
    out.borrowed.push_back(graphics->glowCache.borrowedThisFrame);
}

// One measured pass: wall and game-thread time, the present's parts, the counts.
void MeasuredPass(Scenario& s, const PassOptions& options, const GraphicsSystem* graphics, Samples& out) {
    const unsigned long long draws0 = MKGfxMeshDrawCount();
    const double c0 = ThreadCpuMs(), p0 = ProcessCpuMs(), w0 = WallMs();
    Pass(s, options);
    out.wall.push_back(WallMs() - w0);
    out.cpu.push_back(ThreadCpuMs() - c0);
    out.processCpu.push_back(ProcessCpuMs() - p0);
    const MKGfxPresentTimes& present = MKGfxLastPresentTimes();
    out.finishWait.push_back((present.finished - present.start) * 1e3);
    out.swap.push_back((present.swapped - present.finished) * 1e3);
    out.draws.push_back(static_cast<double>(MKGfxMeshDrawCount() - draws0));
    TakeCounts(graphics, out);
}

// The scene at fixed render scales: blocks of kBlock frames take the steps
// (and, when asked, the same steps with the texts at full resolution) in turn.
void RunScene(Scene& scene, int frames, bool comparePictures, bool reference, bool allSteps, bool textsScaled,
              SceneSamples& out) {
    Scenario s;
    long frame = 0;
    MKSysSetRenderScaleControl(0);
    MKGfxSetRenderScale(1.0f);
    GraphicsSystem* graphics = Start(s, scene, reference, out.steps[0], frame);
    const GLuint programs[2] = {ReplayProgram(kReplayFragment), ReplayProgram(kPlainFragment)};

    // What each block runs: a step, with the texts in the target or after it.
    std::vector<std::pair<int, bool>> blocks{{0, false}};
    for (int step = 1; allSteps && step < MKRenderScaleControl::kSteps; ++step) {
        blocks.push_back({step, false});
        if (textsScaled) blocks.push_back({step, true});
    }
    ReplayTarget target;

    for (int i = 0; i < frames * static_cast<int>(blocks.size()); ++i, ++frame) {
        const auto block = blocks[static_cast<std::size_t>(i / kBlock) % blocks.size()];
        const float scale = MKRenderScaleControl::kScales[block.first];
        Samples& samples = (block.second ? out.textsScaled : out.steps)[block.first];
        PassOptions timed;
        timed.systemTimed = [&samples](const char* name, double ms) { samples.systemMs[name].push_back(ms); };
        if (i % kBlock == 0) {
            // A new scale: its first pass makes the target and is not measured.
            MKGfxSetRenderScale(scale);
            if (graphics) graphics->textsAtFullSize = !block.second;
            target.Make(scale);
            scene.Stage(s, frame++);
            Pass(s);
        }
        scene.Stage(s, frame);
        if (i % kBlock == kBlock - 1) {
            // Recorded (and, once, read back), not timed.
            std::vector<unsigned char> scenePicture;
            const bool compare = comparePictures && block.first == 0 && samples.replayLargest < 0;
            MKGfxRecordStart();
            PassOptions recorded;
            recorded.beforePresent = [&] {
                MKGfxRecordStop();
                if (compare) scenePicture = ReadBackBuffer();
            };
            Pass(s, recorded);
            // The floor, right away so that it meets the same load: the
            // frame replayed, plain and with a finish before the swap.
            ReplayFrame replay;
            if (!replay.Take()) continue;
            if (!scenePicture.empty()) {
                std::vector<unsigned char> replayed;
                replay.Play(programs, false, &replayed);
                const PictureDifference d = ComparePictures(scenePicture.data(), replayed.data(), kWidth, kHeight, 8);
                samples.replayLargest = d.largest;
                samples.replayDiffering = d.differing;
            }
            for (int k = 0; k < kReplays; ++k)
                for (int finish = 0; finish < 2; ++finish) {
                    const double w0 = WallMs(), c0 = ThreadCpuMs();
                    replay.Play(programs, finish == 1, nullptr, target.fbo, target.width, target.height);
                    (finish ? samples.floorFinishWall : samples.floorWall).push_back(WallMs() - w0);
                    if (!finish) samples.floorCpu.push_back(ThreadCpuMs() - c0);
                }
            samples.quads.push_back(replay.quads);
            samples.runs.push_back(static_cast<double>(replay.Runs()));
            replay.Free();
            continue;
        }
        MeasuredPass(s, timed, graphics, samples);
    }

    target.Free();
    MKGfxSetRenderScale(1.0f);
    if (graphics) graphics->textsAtFullSize = true;
    for (GLuint program : programs) FreeProgram(program);
    for (int key = 0; key < 256; ++key) PlatSetKey(key, false);
}

// The scene with the render scale control choosing: the step it settles on
// (the one it holds longest after its first seconds), how many times it
// changed after those, and the passes' times after them.
void RunAdaptive(Scene& scene, Samples& out) {
    Scenario s;
    long frame = 0;
    GraphicsSystem* graphics = Start(s, scene, false, out, frame);
    MKSysSetRenderScaleControl(1);
    MKSysResetRenderScaleControl();
    const double start = WallMs();
    int last = 0, changes = 0;
    std::map<int, int> held;
    for (int i = 0; i < kAdaptiveFrames; ++i, ++frame) {
        scene.Stage(s, frame);
        const bool settled = WallMs() - start >= kSettleSeconds * 1e3;
        Samples scratch;
        MeasuredPass(s, PassOptions{}, graphics, settled ? out : scratch);
        const int step = static_cast<int>(std::lround(std::log2(MKGfxGetRenderScale()) * -4.0));
        if (settled) {
            changes += step != last;
            ++held[step];
        }
        last = step;
    }
    int settledStep = 0;
    for (const auto& h : held)
        if (h.second > held[settledStep]) settledStep = h.first;
    out.settledStep.push_back(settledStep);
    out.changes.push_back(changes);
    MKSysSetRenderScaleControl(-1);
    MKSysResetRenderScaleControl();
    MKSysSetRenderScaleControl(0);
    for (int key = 0; key < 256; ++key) PlatSetKey(key, false);
}

void Report(const char* name, const Samples& s) {
    const double wall = Percentile(s.wall, 0.5), floor = Percentile(s.floorWall, 0.5);
    std::printf(
        "%-15s wall median %6.2f ms  p99 %6.2f ms | cpu median %6.2f ms  p99 %6.2f ms | floor median %6.2f ms  "
        "p99 %6.2f ms (with glFinish %6.2f ms), cpu median %5.2f ms | scene/floor %.2f | present: finish %.2f ms, "
        "swap %.2f ms\n",
        name, wall, Percentile(s.wall, 0.99), Percentile(s.cpu, 0.5), Percentile(s.cpu, 0.99), floor,
        Percentile(s.floorWall, 0.99), Percentile(s.floorFinishWall, 0.5), Percentile(s.floorCpu, 0.5),
        floor > 0 ? wall / floor : 0.0, Percentile(s.finishWait, 0.5), Percentile(s.swap, 0.5));
    std::printf(
        "%-15s draw calls %.0f, quads in the floor %.0f in %.0f runs; sprites skipped outside %.0f, covered %.0f; "
        "opaque %.0f, trimmed %.0f, texel for pixel %.0f; glows as one quad %.0f, as copies %.0f (p99 %.0f); glow sums "
        "made per frame p99 %.0f, from the worker p99 %.0f\n",
        "", Percentile(s.draws, 0.5), Percentile(s.quads, 0.5), Percentile(s.runs, 0.5), Percentile(s.outside, 0.5),
        Percentile(s.covered, 0.5), Percentile(s.opaque, 0.5), Percentile(s.trimmed, 0.5), Percentile(s.aligned, 0.5),
        Percentile(s.glowSums, 0.5), Percentile(s.glowCopies, 0.5), Percentile(s.glowCopies, 0.99),
        Percentile(s.built, 0.99), Percentile(s.arrived, 0.99));
    std::vector<std::pair<double, const char*>> systems;
    for (const auto& entry : s.systemMs) systems.emplace_back(Percentile(entry.second, 0.5), entry.first);
    std::sort(systems.rbegin(), systems.rend());
    std::string costliest;
    for (std::size_t i = 0; i < systems.size() && i < 5; ++i) {
        char item[64];
        std::snprintf(item, sizeof item, "%s%s %.2f", i ? ", " : "", systems[i].second, systems[i].first);
        costliest += item;
    }
    if (!costliest.empty()) std::printf("%-15s costliest systems, median ms per frame: %s\n", "", costliest.c_str());
    if (s.replayLargest >= 0)
        std::printf(
            "%-15s the floor's replay against the scene's own frame: largest channel difference %d, "
            "%.3f%% of pixels differ\n",
            "", s.replayLargest, s.replayDiffering * 100.0);
}

// One line per step: the scene at that render scale against its floor there.
void ReportSteps(const char* what, const std::map<int, Samples>& steps) {
    for (const auto& entry : steps) {
        const Samples& s = entry.second;
        if (s.wall.empty()) continue;
        const double wall = Percentile(s.wall, 0.5), floor = Percentile(s.floorWall, 0.5);
        std::printf(
            "  %-13s scale %.2f: wall median %6.2f ms  p99 %6.2f ms | cpu median %5.2f ms, all threads %6.2f ms | "
            "floor median %6.2f ms p99 %6.2f ms, cpu median %5.2f ms | scene/floor %.2f | present: finish %5.2f ms, "
            "swap %5.2f ms | glow sums made p99 %.0f in %.2f ms (median %.2f ms), borrowed median %.0f\n",
            what, MKRenderScaleControl::kScales[entry.first], wall, Percentile(s.wall, 0.99), Percentile(s.cpu, 0.5),
            Percentile(s.processCpu, 0.5), floor, Percentile(s.floorWall, 0.99), Percentile(s.floorCpu, 0.5),
            floor > 0 ? wall / floor : 0.0, Percentile(s.finishWait, 0.5), Percentile(s.swap, 0.5),
            Percentile(s.built, 0.99), Percentile(s.glowBuildMs, 0.99), Percentile(s.glowBuildMs, 0.5),
            Percentile(s.borrowed, 0.5));
    }
}

void ReportAdaptive(const Samples& s) {
    if (s.settledStep.empty()) return;
    std::string settled, changes;
    for (std::size_t i = 0; i < s.settledStep.size(); ++i) {
        char item[48];
        std::snprintf(item, sizeof item, "%s%.2f", i ? ", " : "",
                      MKRenderScaleControl::kScales[static_cast<int>(s.settledStep[i])]);
        settled += item;
        std::snprintf(item, sizeof item, "%s%.0f", i ? ", " : "", s.changes[i]);
        changes += item;
    }
    std::printf(
        "  control       settles on scale %s (by round); changes after its first %.0f s: %s in %d passes | wall "
        "median %6.2f ms  p99 %6.2f ms | cpu median %5.2f ms\n",
        settled.c_str(), kSettleSeconds, changes.c_str(), kAdaptiveFrames, Percentile(s.wall, 0.5),
        Percentile(s.wall, 0.99), Percentile(s.cpu, 0.5));
}

// Decoding and uploading the catalogue's 90 pictures, as start-up does.
void TimeCatalogue() {
    Scenario s;
    if (!s.Boot("bench_log.txt")) return;
    const double t0 = WallMs();
    std::vector<MKGfxTexture*> loaded;
    for (const TextureCatalogueEntry& entry : kTextureCatalogue)
        loaded.push_back(MKGfxTextureLoad((std::string("../Resources/") + entry.file).c_str()));
    glFinish();
    const double ms = WallMs() - t0;
    int missing = 0;
    for (MKGfxTexture* t : loaded) missing += t ? 0 : 1, MKGfxTextureUnload(t);
    std::printf("catalogue: %zu pictures decoded and uploaded in %.1f ms (%d missing)\n", loaded.size(), ms, missing);
}

// The frame wait on the real counter, with frames that draw nothing but the
// clear and the present: the wait is then most of every frame. Prints the
// frame times (never under the minimum frame time, 1/60 s) and the share of
// one core the game thread used.
void TimeFrameWait(int frames) {
    Scenario s;
    if (!s.Boot("bench_log.txt")) return;
    PlatUseTestClock(false);
    MKSysSetRenderScaleControl(0);
    std::vector<double> times;
    double slept = 0.0, cpu0 = 0.0, wall0 = 0.0;
    for (int i = 0; i < kWarmUpFrames + frames; ++i) {
        if (i == kWarmUpFrames) cpu0 = ThreadCpuMs(), wall0 = WallMs();
        MKSysFrameStart();
        MKSysFrameEnd();
        if (i < kWarmUpFrames) continue;
        times.push_back(MKFrameRateControllerGetFrameTime() * 1e3);
        slept += MKFrameRateControllerGetLastSleep() * 1e3;
    }
    const double wall = WallMs() - wall0, cpu = ThreadCpuMs() - cpu0;
    MKSysSetRenderScaleControl(-1);
    PlatUseTestClock(true);
    std::printf(
        "frame wait (%d cheap frames on the real counter): frame time min %.3f ms, median %.3f ms, p99 %.3f ms, "
        "largest %.3f ms; asleep %.0f %% of the time; the game thread used %.1f %% of one core\n",
        frames, Percentile(times, 0.0), Percentile(times, 0.5), Percentile(times, 0.99), Percentile(times, 1.0),
        100.0 * slept / wall, 100.0 * cpu / wall);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = std::max(argc > 1 ? std::atoi(argv[1]) : 300, kRecordEvery);
    const int rounds = std::max(argc > 2 ? std::atoi(argv[2]) : 3, 1);
    MainMenuScene menu;
    TypicalBattle typical;
    HeavyBattle heavy;
    std::vector<Scene*> scenes;
    bool reference = false, allSteps = true, textsScaled = false;
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "reference")) reference = true;
        if (!std::strcmp(argv[i], "scale1")) allSteps = false;
        if (!std::strcmp(argv[i], "texts-scaled")) textsScaled = true;
        if (!std::strcmp(argv[i], "menu")) scenes.push_back(&menu);
        if (!std::strcmp(argv[i], "typical")) scenes.push_back(&typical);
        if (!std::strcmp(argv[i], "heavy")) scenes.push_back(&heavy);
    }
    if (scenes.empty()) scenes = {&menu, &typical, &heavy};
    std::map<std::string, SceneSamples> samples;

    TimeCatalogue();
    for (int round = 0; round < rounds; ++round) {
        for (Scene* scene : scenes) {
            std::printf("round %d: %s\n", round + 1, scene->Name());
            std::fflush(stdout);
            RunScene(*scene, frames, round == 0, false, allSteps, textsScaled, samples[scene->Name()]);
            if (allSteps) {
                std::printf("round %d: %s, the render scale control choosing\n", round + 1, scene->Name());
                std::fflush(stdout);
                RunAdaptive(*scene, samples[scene->Name()].adaptive);
            }
            if (!reference) continue;
            std::printf("round %d: %s, reference drawing\n", round + 1, scene->Name());
            std::fflush(stdout);
            RunScene(*scene, frames, false, true, false, false, samples[std::string(scene->Name()) + " (reference)"]);
        }
    }
    std::printf("\n%d rounds of %d measured frames per scene and step (1920 x 1080, Mesa's software OpenGL)\n", rounds,
                frames);
    for (Scene* scene : scenes) {
        const SceneSamples& own = samples[scene->Name()];
        Report(scene->Name(), own.steps.at(0));
        if (allSteps) {
            ReportSteps("at", own.steps);
            ReportSteps("texts scaled", own.textsScaled);
            ReportAdaptive(own.adaptive);
        }
        if (reference)
            Report((std::string(scene->Name()) + " (ref.)").c_str(),
                   samples[std::string(scene->Name()) + " (reference)"].steps.at(0));
    }
    std::vector<double> startup;
    for (Scene* scene : scenes)
        for (double ms : samples[scene->Name()].steps[0].startup) startup.push_back(ms);
    std::printf(
        "start-up to the first presented frame (window, game, catalogue, one splash frame): median %.0f ms, "
        "largest %.0f ms\n",
        Percentile(startup, 0.5), Percentile(startup, 1.0));
    TimeFrameWait(frames * 2);
    return 0;
}
