#pragma once
// The game-state machine: notices requests in requestedState and switches
// screens, sometimes under a black wipe. Runs once per frame-loop pass before
// any system.

#include "ecs/gamestate.h"

class BaseEntity;
class EntityManager;
class EventManager;
class GraphicsSystem;
class SystemManager;

class GameStateManager {
public:
    // Sets requestedState, currentState and previousState to Splash.
    GameStateManager(EntityManager* entities, SystemManager* systems, EventManager* events,
                     bool* runningFlag);
    virtual ~GameStateManager() = default;
    GameStateManager(const GameStateManager&) = delete;
    GameStateManager& operator=(const GameStateManager&) = delete;

    // One step of the machine; reads frameDt.
    virtual void Update();

    EntityManager* entityManager;
    SystemManager* systemManager;
    EventManager* eventManager;
    GraphicsSystem* graphics = nullptr;  // set during start-up, for the overlay sprite
    bool wipingIn = false;               // overlay sliding in; old state still current
    bool wipingOut = false;              // overlay sliding out; new state current
    float wipeSpeed = 5000.0f;           // world units per second at zoom 1
    float wipeExtent = 2500.0f;          // overlay size (both axes) at zoom 1
    BaseEntity* transitionScreen = nullptr;  // the "Transition Screen" overlay
    bool* running;                       // the frame loop's flag; entering Quit clears it
};
