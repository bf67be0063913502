#pragma once
// The three logos shown at start: the studio's for two seconds (it cannot be
// skipped), then the team's and the sound library's, two seconds each, then
// the main menu. During the second and third a click, the right mouse
// button, Space, Enter or Escape goes straight to the menu.

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class GraphicsSystem;

class SplashScreenSystem : public BaseSystem, public EventListener<Events::EV_MOUSE_ONCLICK> {
public:
    explicit SplashScreenSystem(GraphicsSystem* graphicsSystem) : graphics(graphicsSystem) {}
    // Marks "SplashScreenGUI" and its elements for deletion:
    // the state machine removes this system when the splash is left.
    ~SplashScreenSystem() override;

    // Builds "SplashScreenGUI" over a black background and listens to clicks.
    // The canvas stays shown.
    void Initialize() override;
    // Runs the logo timer and watches the skip keys.
    void Update(float dt) override;
    // A click skips once the first logo is gone.
    void OnEvent(const Events::EV_MOUSE_ONCLICK& click) override;

    float splashTimer = 2.0f;  // seconds left for the current logo
    int splashStep = 0;        // 0 studio logo, 1 team logo, 2 sound-library logo, 3 leaving
    GraphicsSystem* graphics;

    static constexpr float kLogoTime = 2.0f;

private:
    void Skip();
};
