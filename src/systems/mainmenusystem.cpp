#include "systems/mainmenusystem.h"

#include <cmath>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"

float menuZoomTimer = 0.2f;
bool menuZoomingIn = true;

BaseEntity* BuildScreen(BaseSystem& system, const char* canvasName, const ScreenElement* elements,
                        std::size_t count) {
    if (!system.entityManager) return nullptr;
    BaseEntity* canvas = system.entityManager->NewEntity(EntityKind::Canvas, canvasName);
    if (!canvas) return nullptr;
    auto* canvasComponent = canvas->GetComponent<CanvasComponent>();
    for (std::size_t i = 0; i < count; ++i) {
        const ScreenElement& row = elements[i];
        const bool button = row.type == Button;
        Events::EV_NEW_UI_ELEMENT element{};
        element.canvas = canvasComponent;
        element.position = row.position;
        element.type = row.type;
        element.name = row.name;
        element.texture = row.texture;
        element.text = row.text;
        element.hoverTexture = row.hoverTexture ? row.hoverTexture : (button ? "UIBack_Hover" : "");
        element.clickTexture = row.clickTexture ? row.clickTexture : (button ? "UIBack_Click" : "");
        element.onClick = row.onClick;
        element.textColor = row.textColor;
        element.columns = 1;
        element.rows = 1;
        if (system.eventManager) system.eventManager->Emit(element);
    }
    return canvas;
}

void ShowScreen(EntityManager* entities, const char* canvasName, bool shown) {
    if (!entities) return;
    if (BaseEntity* canvas = entities->FindEntity(EntityKind::Canvas, canvasName))
        entities->SetEntityActive(canvas, shown);
}

namespace {

void Play(SystemManager*) { requestedState = VormSelect; }
void OpenOptions(SystemManager*) { requestedState = Options; }
void OpenCredits(SystemManager*) { requestedState = Credits; }
void AskToQuit(SystemManager*) { requestedState = Confirmation; }

const ScreenElement kMainMenu[] = {
    {BasicSprite, "Background", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "Logo", "MainMenuLogo", {0.3f, 0.2f}},
    {Button, "PlayButton", "UIBack", {0.825f, 0.3875f}, "Play", Play},
    {Button, "OptionsButton", "UIBack", {0.825f, 0.5f}, "Options", OpenOptions},
    {Button, "CreditsButton", "UIBack", {0.825f, 0.6125f}, "Credits", OpenCredits},
    {Button, "QuitButton", "UIBack", {0.825f, 0.725f}, "Quit", AskToQuit},
};

}  // namespace

void MainMenuSystem::Initialize() { BuildScreen(*this, "Main Menu UI", kMainMenu); }

void MainMenuSystem::Update(float dt) {
    if (!componentManager) return;
    if (CameraComponent* camera = componentManager->Head<CameraComponent>()) SwingZoom(*camera, dt);
}

void MainMenuSystem::SwingZoom(CameraComponent& camera, float dt) {
    camera.zoomDamping = 0.99f;
    if (menuZoomTimer > 0.0f) {
        // The hold only runs down once the last swing has nearly died out.
        if (std::fabs(camera.zoomVelocity) <= kRestVelocity) menuZoomTimer -= dt;
        return;
    }
    if (menuZoomingIn) {
        camera.zoomVelocity += kZoomPush * dt;
        if (camera.zoomVelocity >= kZoomPush) camera.zoomVelocity = kZoomPush;
        if (camera.zoom >= kZoomIn) {
            menuZoomTimer = kZoomHold;
            menuZoomingIn = false;
        }
    } else {
        camera.zoomVelocity -= kZoomPush * dt;
        // The outward swing may run ten times faster than the inward one.
        if (camera.zoomVelocity <= -0.5f) camera.zoomVelocity = -0.5f;
        if (camera.zoom <= kZoomOut) {
            menuZoomTimer = kZoomHold;
            menuZoomingIn = true;
        }
    }
}
