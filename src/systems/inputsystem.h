#pragma once
// Keeps the invisible mouse collider under the cursor so the collision
// system can hit-test canvas buttons, and sends EV_MOUSE_ONCLICK when the
// left mouse button is let go on the screen it was pressed on.

#include "control/menufocus.h"
#include "ecs/basesystem.h"

class BaseEntity;

class InputSystem : public BaseSystem {
public:
    // Takes half the visible window extent.
    InputSystem();

    // Moves "MouseEntity" under the cursor, then reports a release of the
    // left button once, when its press began on the same screen. dt is
    // unused.
    void Update(float dt) override;
    // The collider touches buttons only while this system runs.
    void OnActivate() override;
    void OnDeactivate() override;

    bool clickLatch = false;
    // The press being held was seen here, and the state it began in.
    bool pressSeen = false;
    int pressState = 0;
    // The focus that pads and keys move over the menus' buttons.
    MenuFocus menuFocus;
    float halfWindowWidth;
    float halfWindowHeight;

    // The hit point sits this far from the cursor's hot spot (world units at zoom 1).
    static constexpr float kHotSpotOffsetX = -5.0f;
    static constexpr float kHotSpotOffsetY = 20.0f;

private:
    BaseEntity* Mouse() const;
    // Puts the collider under the cursor, in world units at the camera's view.
    void FollowCursor();
};
