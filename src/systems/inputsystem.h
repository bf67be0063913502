#pragma once
// Keeps the invisible mouse collider under the cursor so the collision
// system can hit-test canvas buttons, and sends EV_MOUSE_ONCLICK when the
// left mouse button is let go.

#include "control/menufocus.h"
#include "ecs/basesystem.h"

class InputSystem : public BaseSystem {
public:
    // Takes half the visible window extent.
    InputSystem();

    // Moves "MouseEntity" under the cursor, then reports a release of the
    // left button once. dt is unused.
    void Update(float dt) override;

    bool clickLatch = false;
    // The gamepads' focus over the menus' buttons.
    MenuFocus padFocus;
    float halfWindowWidth;
    float halfWindowHeight;

    // The hit point sits this far from the cursor's hot spot (world units at zoom 1).
    static constexpr float kHotSpotOffsetX = -5.0f;
    static constexpr float kHotSpotOffsetY = 20.0f;
};
