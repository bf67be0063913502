#pragma once
// The application object: owns the managers, builds the game at start-up,
// runs the frame loop and tears everything down in order.

#include <functional>

class EntityManager;
class EventManager;
class GameStateManager;
class Logger;
class SystemManager;
class BaseSystem;

// Frame-loop values shared with the game-state machine.
extern float stepAccumulator;  // simulated time still owed to the current Update
extern float frameDt;          // dt of the pass being run: min(stepAccumulator, kFixedStep)
extern float timeScale;        // multiplies every system's dt but the animation system's

// Longest simulation step (1/45 s), and the amount taken from stepAccumulator
// after every pass.
constexpr float kFixedStep = 0.022222223f;

// How one pass runs: the real loop uses the defaults; the tools and tests
// pick what they need.
struct PassOptions {
    // The graphics system sits the pass out when false (nothing is drawn, but
    // the frame is still cleared and presented).
    bool draw = true;
    // Frame start and end: the kit's frame clock, the clear, the present and
    // the window's events. Worlds that step systems without a frame turn it off.
    bool frame = true;
    // Runs after the systems and the deletion pass, before the present.
    std::function<void()> beforePresent;
    // Given each system's name and the wall time its Update took, in ms.
    std::function<void(const char* systemName, double ms)> systemTimed;
};

class ECSystem {
public:
    // Creates the log (on `logPath`, or on `fallbackLogPath` when that cannot
    // be written), the event, system, entity and game-state managers, and sets
    // `running`.
    explicit ECSystem(const char* logPath = "log.txt", const char* fallbackLogPath = nullptr);
    // Shuts down if that has not been done yet.
    ~ECSystem();
    ECSystem(const ECSystem&) = delete;
    ECSystem& operator=(const ECSystem&) = delete;

    // Gives the system manager the managers its systems need.
    void ConnectManagers();

    // Creates and registers every system and the first entities, and leaves
    // the start-up set of canvases and systems switched off.
    void Initialize();

    // Runs passes of the frame loop until the time owed is used up or the
    // game stops. Each pass is one displayed frame.
    void Update(const PassOptions& options = {});

    // One pass with time step `dt` (frameDt): frame start, input, the state
    // machine, every active system (scaled by timeScale, but the ones that run
    // on real time), the deletion pass, then the present. Update runs its
    // passes through this; tools and tests run single passes with it.
    void RunPass(float dt, const PassOptions& options = {});

    // Destroys the log, the systems (last registered first), the event
    // manager, the game-state manager and the entities, in that order.
    void Shutdown();

    GameStateManager* gameStateManager = nullptr;
    Logger* logger = nullptr;
    EventManager* eventManager = nullptr;
    SystemManager* systemManager = nullptr;
    EntityManager* entityManager = nullptr;
    bool running = false;  // Update is called while set
    // Passes run since start-up (a frame may run several, or none while a
    // network match waits for the other game).
    unsigned long passes = 0;

private:
    // Start-up steps run right after the background and the input system are
    // registered: the 5 x 5 background tiles, and the camera and both Vorms.
    void CreateBackgroundTiles();
    void CreateCameraAndVorms();
    void CreateTransitionScreen();
    void CreateMouse();
    void CreateCountdownCanvas();
};

// Opens the kit: a 1920 x 1080 window at 60 frames a second with vertical sync,
// titled "V.O.R.M.S.", in full screen when asked, cleared to yellow, with the
// frame-rate controller and input reset. False when the graphics cannot start.
bool OpenGameWindow(bool fullScreen);

// True for a system that always gets the real frame time (the animation system).
bool RunsOnRealTime(const BaseSystem* system);
