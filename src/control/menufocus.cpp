#include "control/menufocus.h"

#include <algorithm>
#include <cstring>

#include "components/components.h"
#include "ecs/basesystem.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "ecs/screens.h"
#include "mk.h"
#include "platform.h"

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

// Where the focus lands on a screen, before its first button in reading
// order: the way on from the Vorm select screen, the harmless answer of the
// confirmation dialog.
const char* const kFirstFocus[] = {"Confirm", "NoButton"};

bool AnyPad(int (*check)(int, int), int button) {
    for (int slot = 0; slot < MK_PAD_SLOTS; ++slot)
        if (check(slot, button)) return true;
    return false;
}

// The first of four held inputs, in the order up, down, left, right; -1 for none.
template <typename Held>
int FirstHeld(Held held) {
    for (int direction = 0; direction < 4; ++direction)
        if (held(direction)) return direction;
    return -1;
}

int HeldPadDirection(int slot) {
    static const int kDpad[4] = {MK_PAD_DPAD_UP, MK_PAD_DPAD_DOWN, MK_PAD_DPAD_LEFT, MK_PAD_DPAD_RIGHT};
    static const int kStick[4] = {MK_PAD_STICK_UP, MK_PAD_STICK_DOWN, MK_PAD_STICK_LEFT, MK_PAD_STICK_RIGHT};
    if (!MKPadConnected(slot)) return -1;
    return FirstHeld([slot](int d) { return MKPadCheckCurr(slot, kDpad[d]) || MKPadCheckCurr(slot, kStick[d]); });
}

int HeldKeys(const unsigned (&keys)[4]) {
    return FirstHeld([&keys](int d) { return keys[d] != 0 && MKInputCheckCurr(keys[d]); });
}

// Player 1's turn keys answer only on the Vorm select screen, as left and right.
const unsigned kArrowKeys[4] = {PLAT_VK_UP, PLAT_VK_DOWN, PLAT_VK_LEFT, PLAT_VK_RIGHT};
const unsigned kTurnKeysP1[4] = {0, 0, PLAT_VK_A, PLAT_VK_D};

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

    // Not run in the pass before (a battle, a wipe), or another screen: what
    // is held now began elsewhere and does not act here.
    const unsigned frame = MKFrameRateControllerGetFrameCount();
    const bool resumed = frame != lastFrame + 1;
    const bool fresh = resumed || currentState != lastState;
    lastFrame = frame;
    lastState = currentState;

    // The mouse takes over as soon as it moves.
    int dx = 0, dy = 0;
    MKInputGetCursorPositionDelta(&dx, &dy);
    if (dx != 0 || dy != 0) {
        driving = false;
        focused = nullptr;
    }

    // Directions, per source, with their repeat.
    int fired[SourceCount];
    for (int source = 0; source < SourceCount; ++source) {
        Repeat& r = repeat[source];
        int direction = None;
        switch (source) {
            case Pad1:
            case Pad2: direction = HeldPadDirection(source - Pad1); break;
            case ArrowKeys: direction = HeldKeys(kArrowKeys); break;
            case TurnKeysP1: direction = vormSelect ? HeldKeys(kTurnKeysP1) : None; break;
            default: break;
        }
        fired[source] = None;
        if (fresh) {
            r.timer = kRepeatDelay;
            r.spent = direction != None;
        } else if (direction != r.held) {
            fired[source] = direction;
            r.timer = kRepeatDelay;
            r.spent = false;
        } else if (direction != None && !r.spent) {
            r.timer -= dt;
            if (r.timer <= 0.0f) {
                fired[source] = direction;
                r.timer += kRepeatInterval;
            }
        }
        r.held = direction;
    }
    // The side whose Vorm type a source's left and right step.
    static const int kSide[SourceCount] = {0, 1, 1, 0};
    for (int source = 0; source < SourceCount; ++source) {
        const int direction = fired[source];
        if (direction == None) continue;
        if (vormSelect && (direction == Left || direction == Right)) {
            BaseEntity* arrow = system.entityManager->FindEntity(EntityKind::CanvasButton,
                                                                 kArrows[kSide[source]][direction == Right ? 1 : 0]);
            if (arrow && arrow->active) Press(system, arrow);
            driving = true;
            continue;
        }
        if (!driving) focused = nullptr;  // only shown by this input
        driving = true;
        Move(direction);
    }

    // A screen change moves the focus to the new screen's first button.
    if (driving && !IsShown(focused)) focused = DefaultFocus();

    // A or Enter: press the focused button, once per press. A press that
    // began before this pass's screen came up is spent.
    const bool aNow = AnyPad(MKPadCheckCurr, MK_PAD_A) || MKInputCheckCurr(PLAT_VK_RETURN);
    if (fresh) aHeld = aActed = aNow;
    if (aNow && !aHeld) {
        if (!driving || !focused) {
            // The first press shows the focus; on a screen without buttons
            // it is a click when let go.
            driving = true;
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

    // B, or Escape let go: the screen's way back. The pause menu answers
    // Escape itself.
    const bool padBack = AnyPad(MKPadCheckTriggered, MK_PAD_B) != 0;
    const bool keyBack = MKInputCheckReleased(PLAT_VK_ESCAPE) != 0;
    if (!fresh && (padBack || keyBack)) {
        driving = true;
        for (const Screen& screen : Screens()) {
            if (!padBack && screen.escapeIsItsOwn) continue;
            for (const Shown& s : shown)
                for (const char* canvas : screen.canvases)
                    for (const char* back : screen.backButtons)
                        if (Named(s.canvas, canvas) && Named(s.button->name, back)) Press(system, s.button);
        }
    }

    if (driving && IsShown(focused))
        if (auto* collision = focused->GetComponent<CollisionComponent>()) collision->hovered = true;
}
