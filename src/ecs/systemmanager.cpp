#include "ecs/systemmanager.h"

#include <cstring>

#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/logger.h"

SystemManager::SystemManager(Logger* log) : logger(log) {}

SystemManager::~SystemManager() {
    // Take each system out of the list before destroying it: a destructor may
    // still look other systems up.
    while (!systems.empty()) {
        BaseSystem* system = systems.back();
        systems.pop_back();
        Destroy(system);
    }
}

void SystemManager::Destroy(BaseSystem* system) {
    // Its listeners go with it, whatever events it subscribed to.
    if (eventManager) eventManager->UnsubscribeAll(system);
    delete system;
}

void SystemManager::AddSystem(BaseSystem* system) {
    if (!system) {
        // The system that failed to be created has no name of its own.
        if (logger) logger->Log("Error 2002 : System %s has not been initialised", "Unknown");
        return;
    }
    system->eventManager = eventManager;
    system->entityManager = entityManager;
    system->componentManager = entityManager ? entityManager->componentManager : nullptr;
    system->systemManager = this;
    system->id = static_cast<std::uint16_t>(systems.size());
    systems.push_back(system);
    system->Initialize();
}

void SystemManager::RemoveSystem(BaseSystem* system) {
    if (!system) {
        if (logger) logger->Log("Error 2003 : Error removing System %s", "Unknown");
        return;
    }
    const char* wanted = system->name;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        BaseSystem* candidate = systems[i];
        if (std::strcmp(candidate->name, wanted) != 0) continue;
        // Unregister first so the destructor (and anything it calls) no longer
        // finds the system; `system` may be this very object.
        systems.erase(systems.begin() + static_cast<std::ptrdiff_t>(i));
        Destroy(candidate);
        return;
    }
}
