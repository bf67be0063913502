#include "scenario.h"

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "ecs/entitymanager.h"
#include "ecs/screens.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "net/netplay.h"
#include "systems/gamerandom.h"
#include "mk.h"
#include "platform.h"

namespace {

struct Named {
    const char* name;
    int value;
};

const Named kKeys[] = {
    {"Mouse1", PLAT_VK_LBUTTON}, {"Mouse2", PLAT_VK_RBUTTON},
    {"Enter", PLAT_VK_RETURN},   {"Escape", PLAT_VK_ESCAPE},
    {"Space", PLAT_VK_SPACE},    {"Left", PLAT_VK_LEFT},
    {"Up", PLAT_VK_UP},          {"Right", PLAT_VK_RIGHT},
    {"Down", PLAT_VK_DOWN},      {"LShift", PLAT_VK_LSHIFT},
    {"RShift", PLAT_VK_RSHIFT},  {"Backspace", PLAT_VK_BACK},
    {"LCtrl", PLAT_VK_LCONTROL}, {"V", PLAT_VK_V},
};

}  // namespace

int GameStateFromName(const std::string& name) { return StateNamed(name); }

const char* GameStateName(int state) { return StateName(state); }

int KeyFromName(const std::string& name) {
    // Names here must match exactly, while single letters below are folded to upper case: "a" and
    // "A" both give 65.
    for (const Named& k : kKeys)
        if (name == k.name) return k.value;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));  // letters and digits are their own codes
    // Longer numbers are taken as raw codes: "65" gives 65, "12x" and "256" are refused. A lone
    // digit was caught above, so "7" is the digit key (55) and "07" is code 7.
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) {
        char* end = nullptr;
        const long code = std::strtol(name.c_str(), &end, 10);
        if (*end == '\0' && code > 0 && code < 256) return static_cast<int>(code);
    }
    return -1;
}

Scenario::~Scenario() { Shutdown(); }

bool Scenario::Boot(const std::string& logPath) {
    Shutdown();
    PlatUseTestClock(true);
    PlatUseScriptedInput(true);
    PlatSetFullScreenAllowed(false);  // the 1920 x 1080 window, whatever the screen
    if (!OpenGameWindow(true)) {
        // windowOpen is still false here, so Shutdown would skip this call.
        MKSysExit();
        return false;
    }
    windowOpen = true;
    // Frame-loop values left by an earlier game in this process.
    stepAccumulator = 0.0f;
    frameDt = 0.0f;
    timeScale = 1.0f;
    startTick = PlatGetCounter();
    frames = 0;
    game = TRACKED_NEW(ECSystem, logPath.c_str());
    if (!game) return false;
    game->Initialize();
    // One seed, also across head-on meetings: a script plays the same match
    // every time (the `seed` command picks another).
    GameSeed::Hold(kDefaultSeed);
    return true;
}

// The game goes before the window it draws in. The null pointer and the cleared flag let this run
// again, as Boot and the destructor do.
void Scenario::Shutdown() {
    GameSeed::Release();
    if (game) {
        game->Shutdown();
        delete game;
        game = nullptr;
    }
    if (windowOpen) {
        MKSysExit();
        windowOpen = false;
    }
}

int Scenario::Step(int count) {
    int run = 0;
    for (; run < count && Running(); ++run) RunFrame(drawEveryFrame);
    return run;
}

void Scenario::RunFrame(bool draw) {
    PassOptions options;
    options.draw = draw;
    MKGfxSetBlank(!draw && !showUndrawn);
    game->Update(options);
    MKGfxSetBlank(0);
    ++frames;
    // A game that waits for the other one (hosting, joining, choosing its
    // Vorm) keeps to the real clock as the real game does: the other game's
    // start-up and menus take real time, which a script's waits count in.
    const NetStage stage = NetPlay::Stage();
    const bool waitsForPartner =
        stage == NetStage::Hosting || stage == NetStage::Joining || stage == NetStage::Choosing;
    if (!realTime && !waitsForPartner) {
        paceStart = 0.0;
        return;
    }
    // No faster than the real clock: frame n ends no earlier than n/60 s after the pacing began.
    if (paceStart == 0.0) paceStart = PlatGetRealSeconds(), paceFrames = 0;
    ++paceFrames;
    const double due = paceStart + static_cast<double>(paceFrames) / 60.0;
    const double now = PlatGetRealSeconds();
    // A real wait: the platform's sleep does nothing on the test clock.
    if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
}

int Scenario::StepPasses(int count) {
    if (!game) return 0;
    const unsigned long goal = game->passes + static_cast<unsigned long>(count > 0 ? count : 0);
    const double giveUp = PlatGetRealSeconds() + 30.0;
    int run = 0;
    while (game->passes < goal && Running() && PlatGetRealSeconds() < giveUp) run += Step(1);
    return run;
}

int Scenario::Run(double duration) {
    // The small margin keeps a rounding error in the sum from costing one extra frame.
    const double end = Time() + duration - 1e-9;
    int run = 0;
    while (Time() < end && Running()) run += Step(1);
    return run;
}

bool Scenario::WaitState(int state, double timeoutSeconds) {
    const double end = Time() + timeoutSeconds;
    // The state is tested before the clock, so a state already reached succeeds without a frame,
    // even with a timeout of 0.
    while (currentState != state) {
        if (Time() >= end || !Running()) return false;
        Step(1);
    }
    return true;
}

void Scenario::SetNextFrameTime(double duration) { PlatSetNextFrameTime(duration); }

double Scenario::Time() const {
    return static_cast<double>(PlatGetCounter() - startTick) / static_cast<double>(PlatGetCounterFrequency());
}

void Scenario::Press(int vk) { PlatSetKey(vk, true); }
void Scenario::Release(int vk) { PlatSetKey(vk, false); }

void Scenario::Tap(int vk, int heldFrames) {
    Press(vk);
    Step(heldFrames);
    Release(vk);
    Step(1);
}

void Scenario::MoveMouse(int x, int y) { PlatSetCursor(x, y); }

void Scenario::Click(int x, int y, int holdFrames) {
    MoveMouse(x, y);
    StepPasses(1);  // the mouse collider reaches the spot before the button goes down
    Press(PLAT_VK_LBUTTON);
    StepPasses(holdFrames);
    Release(PLAT_VK_LBUTTON);
    StepPasses(1);
}

BaseEntity* Scenario::Find(EntityKind kind, const char* name) const {
    return game && game->entityManager ? game->entityManager->FindEntity(kind, name) : nullptr;
}

bool Scenario::Screenshot(const std::string& pngPath) {
    if (!Running()) return false;
    // An older picture of that name would make the check at the end succeed without a new one.
    std::remove(pngPath.c_str());
    PlatRequestCapture(pngPath.c_str());
    RunFrame(true);
    PlatRequestCapture(nullptr);
    struct stat info {};
    return stat(pngPath.c_str(), &info) == 0 && info.st_size > 0;
}
