#pragma once
// The game-state machine: notices requests in requestedState and switches
// screens, sometimes under a black wipe. Runs once per frame-loop pass before
// any system.

#include <functional>

#include "components/cameracomponent.h"
#include "components/transformcomponent.h"
#include "ecs/gamestate.h"
#include "ecs/screens.h"

class BaseEntity;
class EntityManager;
class EventManager;
class GraphicsSystem;
class SystemManager;

// What the machine needs from the Vorm, win-screen, help and credits systems
// beyond switching them on and off. ECSystem::Initialize fills these in for
// the systems it registers; an empty hook makes its step a no-op, as a
// missing system would.
struct GameStateHooks {
    std::function<void()> resetRound;        // rebuild both Vorms, buildings, power-ups, particles
    std::function<int()> losingPlayer;       // the player who lost the match
    std::function<int()> shownLosingPlayer;  // the loser the win screen's cards are laid out for
    std::function<void(int)> setShownLosingPlayer;
    std::function<void(int)> setHelpReturnState;     // state the help screen goes to when left
    std::function<void(int)> setCreditsReturnState;  // state the credits screen goes to when left
};

class GameStateManager {
public:
    // Sets requestedState, currentState and previousState to Splash.
    GameStateManager(EntityManager* entities, SystemManager* systems, EventManager* events, bool* runningFlag);
    virtual ~GameStateManager() = default;
    GameStateManager(const GameStateManager&) = delete;
    GameStateManager& operator=(const GameStateManager&) = delete;

    // One step of the machine: announce and carry out a request (at once or
    // under the wipe), move the wipe, then the Escape shortcut and the
    // countdown. Reads frameDt.
    virtual void Update();

    // Leaves previousState and enters currentState.
    void LeaveState();
    void EnterState();

    // Destroys what is queued for deletion now, resets the round and gives
    // every Vorm its three lives back.
    void ResetMatch();

    // True when a change from one state to another runs under the wipe.
    static bool NeedsWipe(int from, int to);

    EntityManager* entityManager;
    SystemManager* systemManager;
    EventManager* eventManager;
    GraphicsSystem* graphics = nullptr;      // set during start-up, for the overlay sprite
    bool wipingIn = false;                   // overlay sliding in; old state still current
    bool wipingOut = false;                  // overlay sliding out; new state current
    float wipeSpeed = 5000.0f;               // world units per second at zoom 1
    float wipeExtent = 2500.0f;              // overlay size (both axes) at zoom 1
    BaseEntity* transitionScreen = nullptr;  // the "Transition Screen" overlay
    bool* running;                           // the frame loop's flag; entering Quit clears it
    GameStateHooks hooks;

    // Seconds the countdown lasts before the battle starts.
    static constexpr float kCountdownLength = 3.5f;

    // The steps of leaving and entering states that need more than switching
    // (named by the screens' records, src/ecs/screens.h).
    void RemoveSplash();
    void ResetRound();
    void StopRunning();
    void ResetAfterAMatch();
    void RestartCountdownSheet();
    void FollowTheBattle();
    void LeadHelpToTheMatch();
    void LeadCreditsToTheMenu();
    void LayOutWinScreen();

private:
    CameraComponent* Camera();
    TransformComponent* Overlay();
    void SetOverlayAlpha(float alpha);
    void StartWipe();
    void SwitchNow();
    // Activate or deactivate the system registered under `name`; a missing
    // one is skipped.
    void SwitchSystem(const char* name, bool on);
    // Show or hide the canvas (or button) of that name; a missing one is skipped.
    void ShowCanvas(const char* name, bool shown);
    void ShowButton(const char* name, bool shown);
    // Hides the canvas and every canvas created after it.
    void HideCanvasesFrom(const char* name);
    // Carries out a screen's leave or enter row.
    void Apply(const StateSwitch& change);

    // Stand-ins while there is no camera or no overlay, so the machine still
    // times its wipes.
    CameraComponent spareCamera;
    TransformComponent spareOverlay;
};
