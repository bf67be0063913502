#pragma once
// Shared fixtures of the presentation tests: a small world of managers, one
// window per test program, pixel read-back and PNG files of our own.

#include <gtest/gtest.h>

#include <string>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/logger.h"
#include "ecs/systemmanager.h"

// Managers wired as the game wires them. Systems go first on destruction
// (they unsubscribe from the event manager), entities after them.
struct World {
    explicit World(Logger* log = nullptr) : systems(log) {
        systems.eventManager = &events;
        systems.entityManager = &entities;
    }
    template <typename T>
    T* Add(T* system) {
        systems.AddSystem(system);
        return system;
    }
    ComponentManager& components() { return *entities.componentManager; }
    BaseEntity* New(EntityKind kind, const char* name = "Thing") { return entities.NewEntity(kind, name); }

    EventManager events;
    EntityManager entities;
    SystemManager systems;
};

// A fresh folder under the system's temporary folder, removed with the object.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    std::string path;  // ends with '/'
};

// Writes a width x height PNG of one colour (creating its folders).
void WritePng(const std::string& path, int width, int height, unsigned char r = 255, unsigned char g = 255,
              unsigned char b = 255, unsigned char a = 255);

struct Pixel {
    int r, g, b;
};

// Tests that draw: the window is opened once per program and each test
// starts a black frame.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Back-buffer pixel under window pixel (x, y), measured from the bottom-left.
    static Pixel ReadPixel(int x, int y);
    // Number of pixels brighter than black in the w x h block at (x, y).
    static int LitPixels(int x, int y, int w, int h);
};

::testing::AssertionResult PixelIs(const Pixel& got, int r, int g, int b);
