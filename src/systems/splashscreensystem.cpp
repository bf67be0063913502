/*
 * Steps through the start-up logos on one sprite and then asks for the main menu. Initialize
 * builds the canvas from kSplash, and Update counts splashTimer down, raising splashStep at each
 * expiry to pick the next picture. Skipping, by click or held key, uses the same path: Skip only
 * sets splashTimer and splashStep, and the following Update makes the request. The destructor
 * takes the canvas and its elements down through entityManager.
 */
#include "systems/splashscreensystem.h"

#include "ecs/gamenames.h"
#include "components/components.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "platform.h"
#include "systems/graphicssystem.h"
#include "systems/canvasuisystem.h"

namespace {

const ScreenElement kSplash[] = {
    {BasicSprite, "SplashScreenBackground", "Background01", {0.5f, 0.5f}},
    {BasicSprite, "SplashScreen", "HalvardLogo", {0.5f, 0.5f}},
};

// The pictures of the logos after the first one, by step.
const char* const kLaterLogos[] = {"TeamLogo", "FMODLogoSplash"};

// Held keys that skip: right mouse button, Space, Enter, Escape (read live).
const int kSkipKeys[] = {PLAT_VK_RBUTTON, PLAT_VK_SPACE, PLAT_VK_RETURN, PLAT_VK_ESCAPE};

}  // namespace

SplashScreenSystem::~SplashScreenSystem() {
    if (!entityManager) return;
    BaseEntity* canvas = entityManager->FindEntity(EntityKind::Canvas, CanvasName::Splash);
    if (!canvas) return;
    for (BaseEntity* element : canvas->GetComponent<CanvasComponent>()->elements)
        entityManager->MarkForDeletion(element);
    entityManager->MarkForDeletion(canvas);
}

void SplashScreenSystem::Initialize() {
    if (BaseEntity* canvas = BuildScreen(*this, CanvasName::Splash, kSplash)) {
        // The background picture is drawn black and opaque.
        BaseEntity* background = canvas->GetComponent<CanvasComponent>()->elements.empty()
                                     ? nullptr
                                     : canvas->GetComponent<CanvasComponent>()->elements.front();
        if (auto* draw = background ? background->GetComponent<DrawComponent>() : nullptr)
            draw->color = Color4{0.0f, 0.0f, 0.0f, 1.0f};
    }
    if (eventManager) eventManager->Subscribe<Events::EV_MOUSE_ONCLICK>(this, this);
}

void SplashScreenSystem::Update(float dt) {
    splashTimer -= dt;
    if (splashTimer < 0.0f) {
        // Step 1 shows kLaterLogos[0] and step 2 shows kLaterLogos[1]; step 3 returns before the
        // table is read, so two entries are enough.
        ++splashStep;
        splashTimer = kLogoTime;
        if (splashStep > 2) {
            requestedState = MainMenu;
            return;
        }
        BaseEntity* logo =
            entityManager ? entityManager->FindEntity(EntityKind::CanvasBasicSprite, "SplashScreen") : nullptr;
        if (logo && graphics) {
            logo->GetComponent<TransformComponent>()->scale = MKVec2{1.0f, 1.0f};
            graphics->AttachTextureByKey(logo->GetComponent<DrawComponent>(), kLaterLogos[splashStep - 1], 1.0f, 1.0f,
                                         1.0f, 1.0f, 1, 1);
        }
    }
    // Returning at step 0 means a key held during the first logo has no effect until that logo's
    // time is up.
    if (splashStep == 0) return;
    for (int key : kSkipKeys)
        if (PlatIsKeyHeld(key)) {
            Skip();
            break;
        }
}

void SplashScreenSystem::OnEvent(const Events::EV_MOUSE_ONCLICK&) {
    if (splashStep != 0) Skip();
}

void SplashScreenSystem::Skip() {
    // The next step requests the main menu.
    splashTimer = -1.0f;
    // The next Update finds the timer below zero and raises this to 4, which is above 2, so
    // MainMenu is requested without touching the logo.
    splashStep = 3;
}
