#pragma once
// The main menu (Play, Options, Credits, Quit) and the camera's slow
// breathing zoom behind it. Also home of the pattern every screen follows:
// a canvas built at start-up from a table of elements sent to the canvas UI.

#include <cstddef>

#include "components/basecomponent.h"
#include "ecs/basesystem.h"
#include "ecs/events.h"
#include "mkmath.h"

class BaseEntity;
class CameraComponent;
class EntityManager;

// One row of a screen's element table. Buttons take the plate pictures
// "UIBack" / "UIBack_Hover" / "UIBack_Click" unless their row names others;
// sprites and labels have no hover or click picture. Text is black unless
// the row says otherwise.
struct ScreenElement {
    UIElementType type;
    const char* name;
    const char* texture;
    MKVec2 position;  // centre as window fractions, x from the left, y from the top
    const char* text = "";
    UIButtonCallback onClick = nullptr;
    const char* hoverTexture = nullptr;  // null: the default for the type; "" for none
    const char* clickTexture = nullptr;
    Color4 textColor{0.0f, 0.0f, 0.0f, 0.0f};
};

// Creates the canvas `canvasName` and sends its elements in table order, so
// they exist (and are drawn, later ones on top) in that order. Returns the
// canvas entity, or null when it could not be made.
BaseEntity* BuildScreen(BaseSystem& system, const char* canvasName, const ScreenElement* elements,
                        std::size_t count);
template <std::size_t N>
BaseEntity* BuildScreen(BaseSystem& system, const char* canvasName, const ScreenElement (&elements)[N]) {
    return BuildScreen(system, canvasName, elements, N);
}

// Shows or hides the canvas of that name; a missing one is skipped.
void ShowScreen(EntityManager* entities, const char* canvasName, bool shown);

// Main-menu camera motion; both keep their values between visits.
extern float menuZoomTimer;  // seconds to hold before the next swing (0.2 at program start)
extern bool menuZoomingIn;   // direction of the next swing

class MainMenuSystem : public BaseSystem {
public:
    // Builds "Main Menu UI". Start-up hides it until the MainMenu state.
    void Initialize() override;
    // The breathing zoom of the first camera.
    void Update(float dt) override;

    // One step of the zoom swing on `camera`: wait while the velocity has
    // nearly died out, then push towards zoom 1.5, then back to 1.0.
    static void SwingZoom(CameraComponent& camera, float dt);

    static constexpr float kZoomHold = 1.5f;    // seconds between swings
    static constexpr float kZoomPush = 0.05f;   // velocity change per second
    static constexpr float kZoomIn = 1.5f;      // turn back at this zoom...
    static constexpr float kZoomOut = 1.0f;     // ...and at this one
    static constexpr float kRestVelocity = 0.02f;
};
