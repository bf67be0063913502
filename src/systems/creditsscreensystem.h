#pragma once
// The credits: a page every three seconds (the game's Vorms and team, the
// studio, the rights notice and the sound library), until a click goes back.

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class GraphicsSystem;

// One page: the portrait picture (null keeps the previous one), and the name
// and role lines.
struct CreditsPage {
    const char* portrait;
    const char* name;
    const char* role;
};

class CreditsScreenSystem : public BaseSystem, public EventListener<Events::EV_MOUSE_ONCLICK> {
public:
    explicit CreditsScreenSystem(GraphicsSystem* graphicsSystem) : graphics(graphicsSystem) {}

    // Subscribes to clicks, builds "CreditsMenuEntity" at page 0 and hides it.
    void Initialize() override;
    // Turns the page when its time is up.
    void Update(float dt) override;
    // Shows the screen; clicks count only after the visit's first page turn.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnEvent(const Events::EV_MOUSE_ONCLICK& click) override;

    int returnState = -1;
    float pageTimer = 3.0f;  // persists between visits, as does the page
    int creditsPage = 0;
    bool ignoreClicks = true;
    GraphicsSystem* graphics;

    static constexpr int kPageCount = 9;
    static constexpr float kPageTime = 3.0f;
    static const CreditsPage kPages[kPageCount];
};
