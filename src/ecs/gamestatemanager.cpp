#include "ecs/gamestatemanager.h"

int requestedState = Splash;
int currentState = Splash;
int previousState = Splash;
float countdownTimer = 0.0f;

GameStateManager::GameStateManager(EntityManager* entities, SystemManager* systems, EventManager* events,
                                   bool* runningFlag)
    : entityManager(entities), systemManager(systems), eventManager(events), running(runningFlag) {
    requestedState = Splash;
    currentState = Splash;
    previousState = Splash;
}

void GameStateManager::Update() {
    // The screen changes, wipes, shortcuts and countdown timing come here.
}
