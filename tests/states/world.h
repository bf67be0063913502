#pragma once
// A game core without a window: entity, event and system managers wired as
// start-up wires them, a 1920 x 1080 view, scripted input, and helpers to add
// stand-in systems and canvases by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "mk.h"
#include "platform.h"

// A system with no behaviour, standing in for one that is not under test.
class StubSystem : public BaseSystem {};

// Records every event of type T it is given.
template <typename T>
class Recorder : public BaseSystem, public EventListener<T> {
public:
    void Initialize() override { eventManager->Subscribe<T>(this, this); }
    ~Recorder() override { eventManager->Unsubscribe<T>(this); }
    void OnEvent(const T& event) override { seen.push_back(event); }
    std::vector<T> seen;
};

class World {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    World() {
        gMKWinMinX = -960.0f;
        gMKWinMaxX = 960.0f;
        gMKWinMinY = -540.0f;
        gMKWinMaxY = 540.0f;
        PlatUseScriptedInput(true);
        MKInputReset();
        systems.eventManager = &events;
        systems.entityManager = &entities;
        timeScale = 1.0f;
        frameDt = kFrame;
    }
    ~World() { PlatUseScriptedInput(false); }

    // Registers the system under `name`, as start-up does.
    template <typename T>
    T* Add(T* system, const char* name) {
        systems.AddSystem(system);
        system->name = name;
        return system;
    }
    BaseSystem* Stub(const char* name) { return Add(TRACKED_NEW(StubSystem), name); }

    BaseEntity* Canvas(const char* name) { return entities.NewEntity(EntityKind::Canvas, name); }
    CameraComponent* Camera() {
        if (!entities.Head(EntityKind::Camera)) entities.NewEntity(EntityKind::Camera, "Camera");
        return entities.componentManager->Head<CameraComponent>();
    }
    bool Shown(EntityKind kind, const char* name) {
        BaseEntity* e = entities.FindEntity(kind, name);
        return e && e->active;
    }

    // One sample of the scripted keyboard and mouse.
    static void Sample() { MKInputUpdate(); }

    // Declared in this order so the systems go first, then the listeners'
    // manager, then the entities.
    EntityManager entities;
    EventManager events;
    SystemManager systems{nullptr};
};
