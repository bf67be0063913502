#pragma once
// The managers of a game core wired as start-up wires them, without the game
// object, its window or its systems: a test adds only the systems it needs.

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/logger.h"
#include "ecs/systemmanager.h"

// Registers the system and names it, as start-up does: after AddSystem, so
// its Initialize still sees "Unknown".
template <typename T>
T* AddSystem(SystemManager& systems, T* system, const char* name) {
    systems.AddSystem(system);
    if (system) system->name = name;
    return system;
}

struct TestWorld {
    explicit TestWorld(Logger* log = nullptr) : systems(log) {
        systems.eventManager = &events;
        systems.entityManager = &entities;
    }
    template <typename T>
    T* Add(T* system, const char* name) {
        return AddSystem(systems, system, name);
    }
    BaseEntity* New(EntityKind kind, const char* name = "Thing") { return entities.NewEntity(kind, name); }
    ComponentManager& components() { return *entities.componentManager; }

    // Declared in this order so the systems go first (they unsubscribe), then
    // the entities, then the event channels.
    EventManager events;
    EntityManager entities;
    SystemManager systems;
};
