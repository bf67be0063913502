#pragma once
// A small battle world for the camera, buildings and power-up tests: the
// managers wired as the game wires them, the program's window and one loaded
// texture catalogue, and helpers to make entities and collisions.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "ecs/gamestate.h"
#include "ecs/trackedalloc.h"
#include "platform.h"
#include "systems/graphicssystem.h"

#include "eventrecorder.h"
#include "sharedpictures.h"
#include "testworld.h"

class WorldTest : public ::testing::Test, public TestWorld {
protected:
    void SetUp() override {
        ASSERT_NE(SharedPictures(), nullptr) << "no window: run under xvfb-run";
        PlatUseScriptedInput(true);
        std::srand(1234);
        currentState = Battle;
    }
    void TearDown() override { currentState = Splash; }
    GraphicsSystem* graphics() { return SharedPictures(); }

    // An entity of `kind` at (x, y); with `group`, its collision's first group.
    BaseEntity* Make(EntityKind kind, float x, float y, int group = -1) {
        BaseEntity* e = entities.NewEntity(kind, "Thing");
        Tf(e).position = MKVec2{x, y};
        if (group >= 0) Col(e).groups.push_back(static_cast<std::uint32_t>(group));
        return e;
    }
    void Collide(BaseEntity* first, BaseEntity* second) {
        events.Emit(Events::EV_PLAYER_COLLISION{&Col(first), &Col(second)});
    }

    static TransformComponent& Tf(BaseEntity* e) { return *e->GetComponent<TransformComponent>(); }
    static CollisionComponent& Col(BaseEntity* e) { return *e->GetComponent<CollisionComponent>(); }
    static DrawComponent& Draw(BaseEntity* e) { return *e->GetComponent<DrawComponent>(); }
};

// Hears the three power-up pickups.
using PowerUpEvents = EventRecorder<Events::EV_POWERUP_PICKUP_SPEED, Events::EV_POWERUP_PICKUP_STARMODE,
                                    Events::EV_POWERUP_PICKUP_HEALTH>;
