#pragma once
// Builds the screens' buttons, sprites and labels from EV_NEW_UI_ELEMENT,
// keeps every element at its window pixel whatever the camera does, shows and
// hides elements with their canvas, and swaps a button's picture on hover and
// press, calling its action once per press.

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"

class GraphicsSystem;

class CanvasUISystem : public BaseSystem,
                       public EventListener<Events::EV_NEW_UI_ELEMENT>,
                       public EventListener<Events::EV_PLAYER_COLLISION> {
public:
    explicit CanvasUISystem(GraphicsSystem* graphicsSystem) : graphics(graphicsSystem) {}
    ~CanvasUISystem() override;

    // Subscribes to both events and takes half the visible window extent.
    void Initialize() override;
    // Places the elements of every shown canvas and hides those of hidden
    // ones. dt is unused.
    void Update(float dt) override;

    // Creates one element and appends it to its canvas.
    void OnEvent(const Events::EV_NEW_UI_ELEMENT& element) override;
    // The mouse over a button: hover, and press while the left button is held.
    void OnEvent(const Events::EV_PLAYER_COLLISION& collision) override;

    GraphicsSystem* graphics;
    float halfWindowWidth = 0.0f;
    float halfWindowHeight = 0.0f;
    // Set by the first action of a press; cleared when the left button is up
    // (in Update, and when the mouse is over a button). Gives one action per
    // press.
    bool clickLatch = false;

    // Text is placed with fixed offsets, not measured glyphs.
    static constexpr float kTextCharWidth = 7.5f;
    static constexpr float kTextRaise = 13.5f;
};
