#pragma once
// Builds the screens' buttons, sprites and labels from EV_NEW_UI_ELEMENT,
// keeps every element at its window pixel whatever the camera does, shows and
// hides elements with their canvas, and swaps a button's picture on hover and
// press, calling its action once per press.

#include <cstddef>

#include "components/basecomponent.h"
#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"
#include "ecs/events.h"
#include "mkmath.h"

class BaseEntity;
class EntityManager;
class GraphicsSystem;

// Every screen is a canvas built at start-up from a table of elements sent to
// the canvas UI, one EV_NEW_UI_ELEMENT per row.

// One row of a screen's element table. Buttons take the plate pictures
// "UIBack" / "UIBack_Hover" / "UIBack_Click" unless their row names others;
// sprites and labels have no hover or click picture. Text is black unless
// the row says otherwise. Pictures are one frame unless the row gives a
// sprite sheet's columns and rows.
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
    int columns = 1;
    int rows = 1;
};

// Creates the canvas `canvasName` and sends its elements in table order, so
// they exist (and are drawn, later ones on top) in that order. Returns the
// canvas entity, or null when it could not be made.
BaseEntity* BuildScreen(EntityManager* entities, EventManager* events, const char* canvasName,
                        const ScreenElement* elements, std::size_t count);
// The same for a system's screen, made with the system's managers.
inline BaseEntity* BuildScreen(BaseSystem& system, const char* canvasName, const ScreenElement* elements,
                               std::size_t count) {
    return BuildScreen(system.entityManager, system.eventManager, canvasName, elements, count);
}
template <std::size_t N>
BaseEntity* BuildScreen(BaseSystem& system, const char* canvasName, const ScreenElement (&elements)[N]) {
    return BuildScreen(system, canvasName, elements, N);
}

// Shows or hides the canvas of that name; a missing one is skipped.
void ShowScreen(EntityManager* entities, const char* canvasName, bool shown);

// Keeps a button of a canvas hidden (or shows it again) while the canvas is
// shown; an unknown name is skipped.
void SetButtonHidden(EntityManager* entities, const char* buttonName, bool hidden);

// Prints `text` on a canvas element in `color`, centred on the element's
// place by the font's character widths (texts given when elements are made
// are placed by the fixed 7.5 pixels a character instead). An empty text
// prints nothing; a null element is skipped.
void SetElementText(BaseEntity* element, const char* text, const Color4& color);

class CanvasUISystem : public BaseSystem,
                       public EventListener<Events::EV_NEW_UI_ELEMENT>,
                       public EventListener<Events::EV_PLAYER_COLLISION> {
public:
    explicit CanvasUISystem(GraphicsSystem* graphicsSystem) : graphics(graphicsSystem) {}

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
    // The text font's size in pixels (the graphics system's font).
    static constexpr float kTextSize = 30.0f;
};
