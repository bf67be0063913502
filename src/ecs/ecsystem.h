#pragma once
// The application object: owns the managers, builds the game at start-up,
// runs the frame loop and tears everything down in order.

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
    void Update();

    // Destroys the log, the systems (last registered first), the event
    // manager, the game-state manager and the entities, in that order.
    void Shutdown();

    GameStateManager* gameStateManager = nullptr;
    Logger* logger = nullptr;
    EventManager* eventManager = nullptr;
    SystemManager* systemManager = nullptr;
    EntityManager* entityManager = nullptr;
    bool running = false;  // Update is called while set

private:
    // One pass: input, the state machine, every active system, the deletion
    // pass, then presentation.
    void RunPass();
    template <typename T>
    T* Register(T* system, const char* systemName);
    void CreateBackgroundTiles();
    void CreateTransitionScreen();
    void CreateMouse();
    void CreateCountdownCanvas();
    void HideStartUpCanvases();
};

// Opens the kit: a 1920 x 1080 window at 60 frames a second with vertical sync,
// titled "V.O.R.M.S.", in full screen when asked, cleared to yellow, with the
// frame-rate controller and input reset. False when the graphics cannot start.
bool OpenGameWindow(bool fullScreen);

// True for a system that always gets the real frame time (the animation system).
bool RunsOnRealTime(const BaseSystem* system);
