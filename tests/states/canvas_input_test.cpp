// Canvas elements at fixed window pixels, button looks and actions, and the
// mouse collider and clicks of the input system.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ecs/gamestate.h"
#include "mktexture.h"
#include "systems/canvasuisystem.h"
#include "systems/collisiongroups.h"
#include "systems/inputsystem.h"
#include "world.h"

namespace {

// Total across the buttons given CountAction. SetUp sets it back to zero, as a global outlives the
// fixture of a single test.
int gActions = 0;
void CountAction(SystemManager*) { ++gActions; }

// The window's centre, where the world origin sits at any zoom with the camera
// at the origin, and the window pixel of a button placed at (0.825, 0.5).
constexpr float kCentreX = GameRules::kWindowWidth / 2.0f;
constexpr float kCentreY = GameRules::kWindowHeight / 2.0f;
constexpr float kButtonX = 0.825f * GameRules::kWindowWidth;
// A height fraction of 0.5 is the centre line, so the expected world y of this button is 0 before
// the camera moves.
constexpr float kButtonY = kCentreY;

// Builds the request for one element on `canvas`. `position` is a fraction of the window, not
// pixels: 0.825 across becomes kButtonX. Without an action the callback is null, which suits
// sprites and buttons that are never pressed here.
Events::EV_NEW_UI_ELEMENT Element(CanvasComponent* canvas, int type, const char* name, MKVec2 position,
                                  const char* text = "", UIButtonCallback action = nullptr) {
    return Events::EV_NEW_UI_ELEMENT{
        canvas, position, type, name, "UIBack", text, "", "", action, Color4{1.0f, 0.5f, 0.25f, 1.0f}, 1, 1};
}

class CanvasUI : public ::testing::Test {
protected:
    void SetUp() override {
        gActions = 0;
        // The system has to be in place before the first Emit, which expects the new element to
        // exist as soon as the event returns.
        ui = world.Add(TRACKED_NEW(CanvasUISystem, nullptr), "Canvas UI");
        camera = world.Camera();
        canvas = world.Canvas("Main Menu UI");
    }
    // Returns the newest element of the fixture's own canvas. For an element on another canvas, or
    // a type that creates nothing, back() would be the wrong element or, on an empty list,
    // undefined; such events are emitted directly on world.events.
    BaseEntity* Emit(const Events::EV_NEW_UI_ELEMENT& e) {
        world.events.Emit(e);
        return canvas->GetComponent<CanvasComponent>()->elements.back();
    }
    // The mouse collider over `button` with the left button held or not.
    void Over(BaseEntity* button, bool held) {
        // The key is set before the event because a press is acted on while the collision is being
        // handled, not in the next Update.
        PlatSetKey(PLAT_VK_LBUTTON, held);
        world.events.Emit(Events::EV_PLAYER_COLLISION{mouse->GetComponent<CollisionComponent>(),
                                                      button->GetComponent<CollisionComponent>()});
    }

    World world;
    CanvasUISystem* ui = nullptr;
    CameraComponent* camera = nullptr;
    BaseEntity* canvas = nullptr;
    // Null until a test creates the mouse entity; Over dereferences it, so that must happen first.
    BaseEntity* mouse = nullptr;
};

TEST_F(CanvasUI, AnElementStaysOnItsWindowPixelAtAnyZoom) {
    BaseEntity* button = Emit(
        Element(canvas->GetComponent<CanvasComponent>(), Button, "OptionsButton", MKVec2{0.825f, 0.5f}, "Options"));
    auto* element = button->GetComponent<CanvasElementComponent>();
    EXPECT_FLOAT_EQ(element->screenX, kButtonX);
    EXPECT_FLOAT_EQ(element->screenY, kButtonY);
    EXPECT_STREQ(element->text, "Options");
    auto* text = button->GetComponent<TextRendererComponent>();
    // The label's position is in window pixels as well, 60 left of the element's point and 13.5
    // less in y, so it needs no camera conversion.
    EXPECT_FLOAT_EQ(text->textPosition.x, kButtonX - 60.0f);
    EXPECT_FLOAT_EQ(text->textPosition.y, kButtonY - 13.5f);
    EXPECT_EQ(button->GetComponent<CollisionComponent>()->groups, std::vector<std::uint32_t>{CollisionGroup::UIButton});

    struct Case {
        float zoom;
        MKVec2 translation;
        MKVec2 world;  // where the element is placed
    };
    // Equals 0.325 of the window's width, the distance the cases below convert into world units.
    const float right = kButtonX - kCentreX;  // right of the window's centre
    // The expected place is the offset from the centre divided by the zoom, minus the translation.
    // In the last case x is right / 0.5 - 100 and y is 0 / 0.5 + 40 = 40.
    const Case cases[] = {
        {1.0f, {0.0f, 0.0f}, {right, 0.0f}},
        {2.0f, {0.0f, 0.0f}, {right / 2.0f, 0.0f}},
        {0.5f, {100.0f, -40.0f}, {2.0f * right - 100.0f, 40.0f}},
    };
    auto* transform = button->GetComponent<TransformComponent>();
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom));
        camera->zoom = c.zoom;
        camera->translation = c.translation;
        // Placement is worked out from the camera in each Update and does not depend on elapsed
        // time, so a step of zero is enough.
        ui->Update(0.0f);
        EXPECT_FLOAT_EQ(transform->position.x, c.world.x);
        EXPECT_FLOAT_EQ(transform->position.y, c.world.y);
        // Through the camera it lands on its window pixel at its own size.
        EXPECT_FLOAT_EQ((transform->position.x + c.translation.x) * c.zoom, kButtonX - kCentreX);
        // The expected value is 0, where EXPECT_FLOAT_EQ's relative tolerance would reject even a
        // tiny rounding residue; hence the absolute bound.
        EXPECT_NEAR((transform->position.y + c.translation.y) * c.zoom, kCentreY - kButtonY, 1e-4f);
        EXPECT_FLOAT_EQ(transform->scaleMultiplier.x * c.zoom, 1.0f);
    }
}

TEST_F(CanvasUI, ElementsFollowTheirCanvasAndTutorialPromptsAreNotMoved) {
    BaseEntity* sprite =
        Emit(Element(canvas->GetComponent<CanvasComponent>(), BasicSprite, "Logo", MKVec2{0.5f, 0.25f}));
    BaseEntity* tutorial = world.Canvas("Tutorial UI");
    // Emitted directly, since Emit would hand back the last element of the main menu's canvas
    // instead of this prompt.
    world.events.Emit(Element(tutorial->GetComponent<CanvasComponent>(), BasicSprite, "P1TurnTut", MKVec2{0.1f, 0.1f}));
    BaseEntity* prompt = tutorial->GetComponent<CanvasComponent>()->elements.back();
    prompt->GetComponent<TransformComponent>()->position = MKVec2{-200.0f, 75.0f};
    camera->zoom = 2.0f;

    world.entities.SetEntityActive(canvas, false);
    ui->Update(0.0f);
    EXPECT_FALSE(sprite->active);
    world.entities.SetEntityActive(canvas, true);
    ui->Update(0.0f);
    EXPECT_TRUE(sprite->active);
    EXPECT_TRUE(sprite->GetComponent<DrawComponent>()->active);

    EXPECT_EQ(prompt->GetComponent<TransformComponent>()->position.x, -200.0f);
    EXPECT_EQ(prompt->GetComponent<TransformComponent>()->position.y, 75.0f);
    // The prompt keeps the position set by hand but is still scaled against the zoom: 1 / 2 = 0.5.
    EXPECT_EQ(prompt->GetComponent<TransformComponent>()->scaleMultiplier.x, 0.5f);

    // Type 3 is one the system builds nothing for, so the logo stays the canvas's single element;
    // the prompt belongs to the other canvas.
    world.events.Emit(Element(canvas->GetComponent<CanvasComponent>(), 3, "Nothing", MKVec2{0.5f, 0.5f}));
    EXPECT_EQ(canvas->GetComponent<CanvasComponent>()->elements.size(), 1u);
    EXPECT_EQ(world.entities.FindEntity(EntityKind::CanvasButton, "Nothing"), nullptr);
}

TEST_F(CanvasUI, AButtonActsOncePerPressAndShowsItsLooks) {
    mouse = world.entities.NewEntity(EntityKind::Mouse, "MouseEntity");
    mouse->GetComponent<CollisionComponent>()->groups.push_back(CollisionGroup::Mouse);
    BaseEntity* play = Emit(Element(canvas->GetComponent<CanvasComponent>(), Button, "PlayButton", MKVec2{0.8f, 0.4f},
                                    "Play", CountAction));
    BaseEntity* quit = Emit(Element(canvas->GetComponent<CanvasComponent>(), Button, "QuitButton", MKVec2{0.8f, 0.6f},
                                    "Quit", CountAction));
    // Empty textures serve as markers: the looks are told apart by address, and their contents
    // play no part.
    MKGfxTexture idle{}, hover{}, click{};
    for (BaseEntity* b : {play, quit}) {
        auto* e = b->GetComponent<CanvasElementComponent>();
        e->idleTexture = &idle;
        e->hoverTexture = &hover;
        e->clickTexture = &click;
    }
    auto look = [](BaseEntity* b) { return b->GetComponent<DrawComponent>()->texture; };

    // A collision event counts for one Update. The first Update shows the hover look; the second,
    // with no new event, falls back to idle.
    Over(play, false);
    ui->Update(0.0f);
    EXPECT_EQ(look(play), &hover);
    ui->Update(0.0f);  // not over it any more
    EXPECT_EQ(look(play), &idle);

    Over(play, true);
    // Checked before Update on purpose: the action runs inside the event, while the pressed look
    // follows in the Update after it.
    EXPECT_EQ(gActions, 1);
    ui->Update(0.0f);
    EXPECT_EQ(look(play), &click);
    Over(play, true);  // still held: no second action
    EXPECT_EQ(gActions, 1);
    // The block on repeats belongs to the press and not to the button, so moving to another button
    // with the key down adds no action.
    Over(quit, true);  // dragged onto another button in the same press
    EXPECT_EQ(gActions, 1);
    Over(quit, false);  // let go over a button: the next press acts again
    ui->Update(0.0f);
    EXPECT_EQ(look(quit), &hover);
    EXPECT_EQ(look(play), &click);  // left while held: keeps its pressed look
    Over(quit, true);
    EXPECT_EQ(gActions, 2);

    // Only the mouse against a button counts, in that order.
    world.events.Emit(Events::EV_PLAYER_COLLISION{play->GetComponent<CollisionComponent>(),
                                                  mouse->GetComponent<CollisionComponent>()});
    EXPECT_EQ(gActions, 2);
}

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        input = world.Add(TRACKED_NEW(InputSystem), "Input");
        clicks = world.Add(TRACKED_NEW(EventRecorder<Events::EV_MOUSE_ONCLICK>), "Clicks");
        camera = world.Camera();
        mouse = world.entities.NewEntity(EntityKind::Mouse, "MouseEntity");
    }
    // One frame of input. Cursor, key and state must be set beforehand, as the sample is taken
    // before the system updates.
    void Step() {
        World::Sample();
        input->Update(0.0f);
    }

    World world;
    InputSystem* input = nullptr;
    EventRecorder<Events::EV_MOUSE_ONCLICK>* clicks = nullptr;
    CameraComponent* camera = nullptr;
    BaseEntity* mouse = nullptr;
};

TEST_F(Input, TheMouseColliderSitsJustAboveLeftOfTheCursorInWorldUnits) {
    struct Case {
        float zoom;
        MKVec2 translation;
        int cursorX, cursorY;
        MKVec2 expected;
    };
    const int x = GameRules::kWindowWidth / 2, y = GameRules::kWindowHeight / 2;  // the window's centre
    // Taken from the unrounded kButtonX, while the cursor is in whole pixels. The first case
    // therefore matches only while 0.825 of the window's width is a whole number.
    const float right = kButtonX - kCentreX;
    // The shift of 5 left and 20 up is in world units, so zoom does not divide it. In the last
    // case x is 100 / 2 - 100 - 5 = -55 and y is 100 / 2 - 50 + 20 = 20.
    const Case cases[] = {
        // 5 left of and 20 above the button right of the centre
        {1.0f, {0.0f, 0.0f}, static_cast<int>(std::lround(kButtonX)), y, {right - 5.0f, 20.0f}},
        {2.0f, {0.0f, 0.0f}, x, y, {-5.0f, 20.0f}},
        {2.0f, {100.0f, 50.0f}, x + 100, y - 100, {-55.0f, 20.0f}},
    };
    auto* transform = mouse->GetComponent<TransformComponent>();
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom));
        camera->zoom = c.zoom;
        camera->translation = c.translation;
        PlatSetCursor(c.cursorX, c.cursorY);
        Step();
        EXPECT_FLOAT_EQ(transform->position.x, c.expected.x);
        EXPECT_FLOAT_EQ(transform->position.y, c.expected.y);
        // The inverse of the zoom keeps the collider the same size on screen.
        EXPECT_FLOAT_EQ(transform->scaleMultiplier.y, 1.0f / c.zoom);
    }
}

// Once per release, and only on the screen the press began on: the press
// that opens the help screen does not also leave it.
TEST_F(Input, AClickIsSentOnceWhenTheLeftButtonIsLetGoOnTheScreenItWasPressedOn) {
    // currentState is global, so it is saved here and put back at the end to keep later tests
    // unaffected.
    const int stateBefore = currentState;
    // Each row is one frame and clicksAfter is a running total. The press begun on VormSelect and
    // released on Help leaves it at 2; the fresh press and release on Help brings it to 3.
    const struct {
        bool held;
        int state;
        std::size_t clicksAfter;
    } steps[] = {
        {true, MainMenu, 0},  {true, MainMenu, 0},   {false, MainMenu, 1}, {false, MainMenu, 1}, {true, MainMenu, 1},
        {false, MainMenu, 2}, {true, VormSelect, 2}, {true, Help, 2},      {false, Help, 2},  // held across the change
        {true, Help, 2},      {false, Help, 3},
    };
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        // State and key are both set before Step, so the system sees them change in the same
        // frame.
        currentState = s.state;
        PlatSetKey(PLAT_VK_LBUTTON, s.held);
        Step();
        EXPECT_EQ(clicks->seen.size(), s.clicksAfter);
    }
    currentState = stateBefore;
}

}  // namespace
