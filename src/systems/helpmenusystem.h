#pragma once
// The controls picture shown between the Vorm select screen and the
// countdown, dismissed by a click.

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class HelpMenuSystem : public BaseSystem, public EventListener<Events::EV_MOUSE_ONCLICK> {
public:
    // Subscribes to clicks, builds "HelpMenuEntity" and hides it.
    void Initialize() override;
    // Runs the input delay down while the screen is up.
    void Update(float dt) override;
    // Shows the screen; leaving goes back where it came from unless the state
    // machine says otherwise (from the Vorm select screen: the countdown).
    void OnActivate() override;
    void OnDeactivate() override;
    // A click once the delay is over leaves the screen.
    void OnEvent(const Events::EV_MOUSE_ONCLICK& click) override;

    int returnState = -1;
    // Clicks are ignored for the first half second of the first visit only:
    // the delay is never reset, so later visits take the first click.
    float inputDelay = 0.5f;
};
