#pragma once
// The main menu (Play, Options, Credits, Quit, and Network) and the camera's slow
// breathing zoom behind it. Like every screen, its canvas is built from a
// table of elements (BuildScreen, systems/canvasuisystem.h).

#include <string>

#include "ecs/basesystem.h"
#include "systems/canvasuisystem.h"

class CameraComponent;

// Main-menu camera motion; both keep their values between visits.
extern float menuZoomTimer;  // seconds to hold before the next swing (0.2 at program start)
extern bool menuZoomingIn;   // direction of the next swing

class MainMenuSystem : public BaseSystem {
public:
    // Builds "Main Menu UI". Start-up hides it until the MainMenu state.
    void Initialize() override;
    // The breathing zoom of the first camera, and why the last network game
    // ended under the logo.
    void Update(float dt) override;
    void OnDeactivate() override;

    // One step of the zoom swing on `camera`: wait while the velocity has
    // nearly died out, then push towards zoom 1.5, then back to 1.0.
    static void SwingZoom(CameraComponent& camera, float dt);

    static constexpr float kZoomHold = 1.5f;   // seconds between swings
    static constexpr float kZoomPush = 0.05f;  // velocity change per second
    static constexpr float kZoomIn = 1.5f;     // turn back at this zoom...
    static constexpr float kZoomOut = 1.0f;    // ...and at this one
    static constexpr float kRestVelocity = 0.02f;

private:
    void ShowNetworkMessage();
    std::string shownMessage;
};
