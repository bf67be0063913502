#include "control/menufocus.h"

#include <algorithm>
#include <cstring>

#include "components/components.h"
#include "ecs/basesystem.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "mk.h"

namespace {

bool Named(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The Vorm select arrows answer the pads' left and right, not the focus:
// {slot 0 left, slot 0 right}, {slot 1 left, slot 1 right}.
const char* const kArrows[2][2] = {{"P1Down", "P1Up"}, {"P2Down", "P2Up"}};

bool IsArrow(const char* name) {
    for (const auto& side : kArrows)
        for (const char* arrow : side)
            if (Named(name, arrow)) return true;
    return false;
}

// The way back of a screen, pressed by B: its canvas and button.
struct BackButton {
    const char* canvas;
    const char* button;
};
const BackButton kBackButtons[] = {
    {"OptionsMenuEntity", "QuitButton"},  // "Back"
    {"ConfirmationScreen", "NoButton"},
    {"PauseMenuEntity", "PauseContinueButton"},
};

// Where the focus lands on a screen, before its first button in reading
// order: the way on from the Vorm select screen, the harmless answer of the
// confirmation dialog.
const char* const kFirstFocus[] = {"Confirm", "NoButton"};

bool AnyPad(int (*check)(int, int), int button) {
    for (int slot = 0; slot < MK_PAD_SLOTS; ++slot)
        if (check(slot, button)) return true;
    return false;
}

int HeldDirection(int slot) {
    auto held = [slot](int dpad, int stick) { return MKPadCheckCurr(slot, dpad) || MKPadCheckCurr(slot, stick); };
    if (held(MK_PAD_DPAD_UP, MK_PAD_STICK_UP)) return 0;
    if (held(MK_PAD_DPAD_DOWN, MK_PAD_STICK_DOWN)) return 1;
    if (held(MK_PAD_DPAD_LEFT, MK_PAD_STICK_LEFT)) return 2;
    if (held(MK_PAD_DPAD_RIGHT, MK_PAD_STICK_RIGHT)) return 3;
    return -1;
}

}  // namespace

void MenuFocus::Gather(BaseSystem& system) {
    shown.clear();
    vormSelect = false;
    // Shown canvases only; their elements follow them in the canvas system's
    // update, which runs before this one in every pass.
    system.componentManager->ForEachComponent<CanvasComponent>([&](CanvasComponent* canvas) {
        const char* canvasName = canvas->owner ? canvas->owner->name : nullptr;
        if (Named(canvasName, "Vorm Select UI")) vormSelect = true;
        for (BaseEntity* element : canvas->elements) {
            if (!element->active || !element->GetComponent<CollisionComponent>()) continue;
            if (IsArrow(element->name)) continue;
            shown.push_back(Shown{element, canvasName});
        }
    });
    // Reading order: by rows from the top, then from the left.
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        const auto* ea = a.button->GetComponent<CanvasElementComponent>();
        const auto* eb = b.button->GetComponent<CanvasElementComponent>();
        if (ea->screenY != eb->screenY) return ea->screenY < eb->screenY;
        return ea->screenX < eb->screenX;
    });
}

bool MenuFocus::IsShown(const BaseEntity* button) const {
    if (!button) return false;
    for (const Shown& s : shown)
        if (s.button == button) return true;
    return false;
}

BaseEntity* MenuFocus::DefaultFocus() const {
    for (const char* name : kFirstFocus)
        for (const Shown& s : shown)
            if (Named(s.button->name, name)) return s.button;
    return shown.empty() ? nullptr : shown.front().button;
}

void MenuFocus::Move(int direction) {
    if (!IsShown(focused)) {
        // The first input on a screen shows where the focus stands.
        focused = DefaultFocus();
        return;
    }
    std::size_t at = 0;
    while (shown[at].button != focused) ++at;
    if ((direction == Up || direction == Left) && at > 0) --at;
    if ((direction == Down || direction == Right) && at + 1 < shown.size()) ++at;
    focused = shown[at].button;
}

void MenuFocus::Press(BaseSystem& system, BaseEntity* button) {
    auto* element = button ? button->GetComponent<CanvasElementComponent>() : nullptr;
    if (!element) return;
    if (auto* collision = button->GetComponent<CollisionComponent>()) collision->hovered = true;
    if (element->onClick) element->onClick(system.systemManager);
}

void MenuFocus::Unpress(BaseSystem& system) {
    if (!pressedByPad) return;
    // Screens keep their buttons for the whole run, but look before touching.
    bool alive = false;
    system.componentManager->ForEachComponentUnchecked<CanvasComponent>([&](CanvasComponent* canvas) {
        if (!alive)
            alive = std::find(canvas->elements.begin(), canvas->elements.end(), pressedByPad) != canvas->elements.end();
    });
    if (alive)
        if (auto* element = pressedByPad->GetComponent<CanvasElementComponent>()) element->pressed = false;
    pressedByPad = nullptr;
}

void MenuFocus::Update(BaseSystem& system, float dt) {
    if (!system.componentManager || !system.entityManager) return;
    Gather(system);

    // Not run in the pass before (a battle, a wipe): what the pads hold now
    // began elsewhere and does not act here.
    const unsigned frame = MKFrameRateControllerGetFrameCount();
    const bool resumed = frame != lastFrame + 1;
    lastFrame = frame;

    // The mouse takes over as soon as it moves.
    int dx = 0, dy = 0;
    MKInputGetCursorPositionDelta(&dx, &dy);
    if (dx != 0 || dy != 0) {
        padDriving = false;
        focused = nullptr;
    }

    // Directions, per pad, with their repeat.
    int fired[MK_PAD_SLOTS] = {None, None};
    for (int slot = 0; slot < MK_PAD_SLOTS; ++slot) {
        PadRepeat& r = repeat[slot];
        const int direction = MKPadConnected(slot) ? HeldDirection(slot) : None;
        if (resumed) {
            r.timer = kRepeatDelay;
        } else if (direction != r.held) {
            fired[slot] = direction;
            r.timer = kRepeatDelay;
        } else if (direction != None) {
            r.timer -= dt;
            if (r.timer <= 0.0f) {
                fired[slot] = direction;
                r.timer += kRepeatInterval;
            }
        }
        r.held = direction;
    }
    for (int slot = 0; slot < MK_PAD_SLOTS; ++slot) {
        const int direction = fired[slot];
        if (direction == None) continue;
        if (vormSelect && (direction == Left || direction == Right)) {
            // The pad's own side steps its Vorm type.
            BaseEntity* arrow =
                system.entityManager->FindEntity(EntityKind::CanvasButton, kArrows[slot][direction == Right ? 1 : 0]);
            if (arrow && arrow->active) Press(system, arrow);
            padDriving = true;
            continue;
        }
        if (!padDriving) focused = nullptr;  // only shown by this input
        padDriving = true;
        Move(direction);
    }

    // A screen change moves the focus to the new screen's first button.
    if (padDriving && !IsShown(focused)) focused = DefaultFocus();

    // A: press the focused button, once per press. A press that began before
    // this pass's screen came up (through a wipe or a battle) is spent.
    const bool aNow = AnyPad(MKPadCheckCurr, MK_PAD_A);
    if (resumed) aHeld = aActed = aNow;
    if (aNow && !aHeld) {
        if (!padDriving || !focused) {
            // The first press shows the focus; on a screen without buttons
            // it is a click when let go.
            padDriving = true;
            focused = DefaultFocus();
            aActed = focused != nullptr;
        } else {
            aActed = true;
            BaseEntity* button = focused;
            button->GetComponent<CanvasElementComponent>()->pressed = true;  // the pressed look while held
            pressedByPad = button;
            Press(system, button);
        }
    }
    if (aNow && pressedByPad && pressedByPad != focused) Unpress(system);
    if (!aNow) {
        if (aHeld && !aActed && system.eventManager) system.eventManager->Emit(Events::EV_MOUSE_ONCLICK{});
        aActed = false;
        Unpress(system);
    }
    aHeld = aNow;

    // B: the screen's way back.
    if (!resumed && AnyPad(MKPadCheckTriggered, MK_PAD_B)) {
        padDriving = true;
        for (const BackButton& back : kBackButtons)
            for (const Shown& s : shown)
                if (Named(s.canvas, back.canvas) && Named(s.button->name, back.button)) Press(system, s.button);
    }

    if (padDriving && IsShown(focused))
        if (auto* collision = focused->GetComponent<CollisionComponent>()) collision->hovered = true;
}
