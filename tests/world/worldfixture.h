#pragma once
// A small battle world for the camera, buildings and power-up tests: the
// managers wired as the game wires them, one window and one loaded texture
// catalogue per test program, and helpers to make entities and collisions.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "systems/graphicssystem.h"

// The catalogue loaded once from ../Resources/ (needs a display).
GraphicsSystem* SharedGraphics();

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(SharedGraphics(), nullptr) << "no window: run under xvfb-run";
        systems.eventManager = &events;
        systems.entityManager = &entities;
        std::srand(1234);
        currentState = Battle;
    }
    template <typename T>
    T* Add(T* system, const char* name) {
        systems.AddSystem(system);
        system->name = name;
        return system;
    }
    ComponentManager& components() { return *entities.componentManager; }
    GraphicsSystem* graphics() { return SharedGraphics(); }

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

    // Systems go first (they unsubscribe), then the entities.
    EventManager events;
    EntityManager entities;
    SystemManager systems{nullptr};
};

// Counts the power-up events.
class PowerUpEventCounter : public BaseSystem,
                            public EventListener<Events::EV_POWERUP_PICKUP_SPEED>,
                            public EventListener<Events::EV_POWERUP_PICKUP_STARMODE>,
                            public EventListener<Events::EV_POWERUP_PICKUP_HEALTH> {
public:
    void Initialize() override {
        eventManager->Subscribe<Events::EV_POWERUP_PICKUP_SPEED>(this, this);
        eventManager->Subscribe<Events::EV_POWERUP_PICKUP_STARMODE>(this, this);
        eventManager->Subscribe<Events::EV_POWERUP_PICKUP_HEALTH>(this, this);
    }
    ~PowerUpEventCounter() override {
        eventManager->Unsubscribe<Events::EV_POWERUP_PICKUP_SPEED>(this);
        eventManager->Unsubscribe<Events::EV_POWERUP_PICKUP_STARMODE>(this);
        eventManager->Unsubscribe<Events::EV_POWERUP_PICKUP_HEALTH>(this);
    }
    void OnEvent(const Events::EV_POWERUP_PICKUP_SPEED&) override { ++speed; }
    void OnEvent(const Events::EV_POWERUP_PICKUP_STARMODE&) override { ++star; }
    void OnEvent(const Events::EV_POWERUP_PICKUP_HEALTH&) override { ++health; }
    int speed = 0, star = 0, health = 0;
};
