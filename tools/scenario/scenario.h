#pragma once
// Drives the whole game as the player would, but on the test clock (every
// frame lasts exactly 1/60 s unless told otherwise) and with scripted
// keyboard and mouse: boot, step frames, wait for a game state, press keys,
// click at window pixels, look entities up and save screenshots.
//
// Needs a display (run under Xvfb with a 1920 x 1080 screen). Run from the
// bin folder so that "../Resources/" is the built resource folder.

#include <string>

#include "ecs/ecsystem.h"
#include "ecs/entity.h"
#include "ecs/gamestate.h"

class Scenario {
public:
    static constexpr unsigned kDefaultSeed = 1;

    Scenario() = default;
    ~Scenario();  // shuts the game and the window down if still up
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    // Opens a 1920 x 1080 window (not full screen) on the test clock with
    // scripted input, then builds the game as the real start-up does, and
    // holds the random generator at kDefaultSeed (see GameSeed). False when
    // the graphics could not start.
    bool Boot(const std::string& logPath = "scenario_log.txt");
    // Shuts the game down and closes the window.
    void Shutdown();

    // Runs whole calls of the frame loop (one frame each, more after a
    // hitch); stops early once the game has stopped. Returns the number run.
    int Step(int frames = 1);
    // Runs frames until the game has run `count` more passes: in a network
    // match a frame that waits for the other game runs none. Gives up after
    // 30 s of real time. Returns the frames run.
    int StepPasses(int count);
    // Runs frames until `seconds` of game time have passed.
    int Run(double seconds);
    // Runs frames until currentState is `state`; false after `timeoutSeconds`.
    bool WaitState(int state, double timeoutSeconds);
    // The next frame lasts `seconds` (a hitch); later ones go back to 1/60 s.
    void SetNextFrameTime(double seconds);

    // Keys and mouse buttons by virtual-key code. Tap holds for `frames`.
    void Press(int vk);
    void Release(int vk);
    void Tap(int vk, int frames = 2);
    // Cursor in window pixels, origin top-left, y down.
    void MoveMouse(int x, int y);
    // Moves there, holds the left button for `holdFrames`, releases, and runs
    // one more frame so the release is seen. Counted in passes, so that the
    // game sees the pointer arrive before the button goes down also while a
    // network match waits for the other game.
    void Click(int x, int y, int holdFrames = 3);

    BaseEntity* Find(EntityKind kind, const char* name) const;
    template <typename T>
    T* Component(EntityKind kind, const char* name) const {
        BaseEntity* entity = Find(kind, name);
        return entity ? entity->GetComponent<T>() : nullptr;
    }

    // Renders one more frame and writes it to `pngPath`. False when the file
    // did not appear.
    bool Screenshot(const std::string& pngPath);

    double Time() const;  // test-clock seconds since boot
    long Frames() const { return frames; }
    bool Running() const { return game && game->running; }

    ECSystem* game = nullptr;
    // Software rendering of a full 1920 x 1080 frame is most of a step's
    // cost, so by default only the frames that are saved are drawn (the
    // graphics system draws and nothing else reads what it computes).
    bool drawEveryFrame = false;
    // Frames keep to the real clock (60 a second at most), as the real game's
    // do, for figures of two games that wait for each other.
    bool realTime = false;
    // Frames that are not drawn are still cleared and shown, unless this is
    // off: then the window keeps whatever it showed last (for runs nobody
    // watches, such as vorms_duel).
    bool showUndrawn = true;

private:
    void RunFrame(bool draw);
    bool windowOpen = false;
    unsigned long long startTick = 0;
    long frames = 0;
    double paceStart = 0.0;
    long paceFrames = 0;
};

// Game-state names as written in scripts ("MainMenu", "Battle", ...), from the
// screens' records (ecs/screens.h); -2 for an unknown name, and "?" for an
// unknown value.
int GameStateFromName(const std::string& name);
const char* GameStateName(int state);
// Key names ("Escape", "Space", "A", "LShift", "Left", "Mouse1", ...) or a
// number; -1 for an unknown name.
int KeyFromName(const std::string& name);
