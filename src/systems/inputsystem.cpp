#include "systems/inputsystem.h"

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "mk.h"

InputSystem::InputSystem()
    : halfWindowWidth((gMKWinMaxX - gMKWinMinX) * 0.5f), halfWindowHeight((gMKWinMaxY - gMKWinMinY) * 0.5f) {}

BaseEntity* InputSystem::Mouse() const {
    return entityManager ? entityManager->FindEntity(EntityKind::Mouse, "MouseEntity") : nullptr;
}

void InputSystem::FollowCursor() {
    float zoom = 1.0f;
    MKVec2 translation{0.0f, 0.0f};
    if (componentManager) {
        if (auto* camera = componentManager->Head<CameraComponent>()) {
            zoom = camera->zoom;
            translation = camera->translation;
        }
    }
    BaseEntity* mouse = Mouse();
    if (auto* transform = mouse ? mouse->GetComponent<TransformComponent>() : nullptr) {
        int cursorX = 0, cursorY = 0;
        MKInputGetCursorPosition(&cursorX, &cursorY);
        const float s = 1.0f / zoom;
        transform->scaleMultiplier = MKVec2{s, s};
        transform->position.x =
            (static_cast<float>(cursorX) - halfWindowWidth) / zoom - translation.x + kHotSpotOffsetX;
        transform->position.y =
            (halfWindowHeight - static_cast<float>(cursorY)) / zoom - translation.y + kHotSpotOffsetY;
    }
}

// While the menus' mouse is off (a battle, a screen wipe), the collider stays
// where it was but touches no button: the buttons of a screen that comes up
// under it would otherwise light up and take a press where the pointer was
// before, not where it is. Back on, it is under the cursor before the
// collision system next looks.
void InputSystem::OnActivate() {
    if (entityManager) entityManager->SetEntityActive(Mouse(), true);
    FollowCursor();
}

void InputSystem::OnDeactivate() {
    if (entityManager) entityManager->SetEntityActive(Mouse(), false);
}

void InputSystem::Update(float) {
    FollowCursor();

    // Pads and keys drive the menus beside the mouse, on the real step (the pause
    // menu's dt is 0).
    menuFocus.Update(*this, frameDt);

    // One click per release of the left button, for the screen the press
    // began on: a press that opened another screen (FIGHT opening the help
    // screen), or began where the mouse was dead (a wipe, a battle), is not
    // a click on the screen it is let go on.
    if (MKInputCheckTriggered(1)) {
        pressSeen = true;
        pressState = currentState;
    }
    if (!MKInputCheckReleased(1)) {
        clickLatch = false;
        return;
    }
    const bool ownPress = pressSeen && pressState == currentState;
    pressSeen = false;
    if (clickLatch) return;
    clickLatch = true;
    if (ownPress && eventManager) eventManager->Emit(Events::EV_MOUSE_ONCLICK{});
}
