#pragma once
// Owns the systems in registration order, which is also their update order.

#include <cstring>
#include <vector>

#include "ecs/basesystem.h"

class Logger;

class SystemManager {
public:
    explicit SystemManager(Logger* log);
    // Destroys the systems from the last registered to the first, each with
    // its event listeners.
    ~SystemManager();
    SystemManager(const SystemManager&) = delete;
    SystemManager& operator=(const SystemManager&) = delete;

    // Gives the system the shared managers and its id, appends it and calls
    // its Initialize. A null system (its creation failed) is reported as
    // error 2002 and skipped.
    void AddSystem(BaseSystem* system);

    // Destroys and unregisters the first system whose name equals the given
    // system's name, and removes its event listeners. Later systems keep their ids. A null system is reported
    // as error 2003.
    void RemoveSystem(BaseSystem* system);

    // First system whose dynamic class is T (or derives from T), or null.
    template <typename T>
    T* GetSystem() const {
        for (BaseSystem* system : systems)
            if (T* match = dynamic_cast<T*>(system)) return match;
        return nullptr;
    }

    // First system of class T with the given name, or null.
    template <typename T>
    T* GetSystem(const char* systemName) const {
        for (BaseSystem* system : systems)
            if (T* match = dynamic_cast<T*>(system))
                if (systemName && std::strcmp(system->name, systemName) == 0) return match;
        return nullptr;
    }

    // First system with the given name, whatever its class, or null.
    BaseSystem* GetSystem(const char* systemName) const { return GetSystem<BaseSystem>(systemName); }

    // Sets `active` on the first system of class T and calls OnActivate
    // (OnDeactivate); nothing when no such system is registered.
    template <typename T>
    void ActivateSystem() {
        if (T* system = GetSystem<T>()) {
            system->active = true;
            system->OnActivate();
        }
    }
    template <typename T>
    void DeactivateSystem() {
        if (T* system = GetSystem<T>()) {
            system->active = false;
            system->OnDeactivate();
        }
    }

    std::vector<BaseSystem*> systems;  // owned, in registration order
    EventManager* eventManager = nullptr;
    EntityManager* entityManager = nullptr;
    Logger* logger;  // null once the log is gone at shutdown

private:
    void Destroy(BaseSystem* system);
};
