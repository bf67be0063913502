#pragma once
// A game core without a window: entity, event and system managers wired as
// start-up wires them, a view of the game's window, scripted input, and helpers to add
// stand-in systems and canvases by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecs/ecsystem.h"
#include "ecs/gamerules.h"
#include "ecs/trackedalloc.h"
#include "eventrecorder.h"
#include "mk.h"
#include "platform.h"
#include "testworld.h"

// A system with no behaviour, standing in for one that is not under test.
class StubSystem : public BaseSystem {};

class World : public TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    World() {
        // The window's edges in the world, whose origin is the window's centre.
        gMKWinMaxX = GameRules::kWindowWidth / 2.0f;
        gMKWinMinX = -gMKWinMaxX;
        gMKWinMaxY = GameRules::kWindowHeight / 2.0f;
        gMKWinMinY = -gMKWinMaxY;
        PlatUseScriptedInput(true);
        MKInputReset();
        timeScale = 1.0f;
        frameDt = kFrame;
    }
    ~World() { PlatUseScriptedInput(false); }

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
};
