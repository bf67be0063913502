#include "systems/creditsscreensystem.h"

#include <cstring>

#include "components/components.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "mk.h"
#include "systems/graphicssystem.h"
#include "systems/canvasuisystem.h"

const CreditsPage CreditsScreenSystem::kPages[kPageCount] = {
    {"PortraitSpeed", "Speed Vorm", "Lead Designer"},
    {"PortraitShoot", "Shoot Vorm", "Tech Lead"},
    {"PortraitFlip", "Flip Vorm", "Product Manager"},
    {"PortraitTeam", "The V.O.R.M.S. team", "Producer"},
    {"HalvardSquareLogo", "The Halvard studio", "Game Instructor"},
    {nullptr, "The V.O.R.M.S. contributors", "Game Instructor"},
    {nullptr, "The Halvard studio team", "President"},
    {nullptr, "(c) 2026 the V.O.R.M.S. team", "All rights reserved."},
    // The portrait key keeps its old name; the picture is our SDL_mixer card.
    {"FmodLogo", "SDL_mixer (SDL2_mixer)", "Sound played with"},
};

namespace {

const Color4 kWhite{1.0f, 1.0f, 1.0f, 0.0f};

const ScreenElement kCredits[] = {
    {BasicSprite, "Background", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "CreditBackground", "Credits-Background", {0.5f, 0.5f}},
    {BasicSprite, "CreditPortrait", "PortraitSpeed", {0.622f, 0.499f}},
    {TextLabel, "NameTextLabelEntity", "", {0.37f, 0.5f}, "Speed Vorm", nullptr, nullptr, nullptr, kWhite},
    {TextLabel, "RoleTextLabelEntity", "", {0.37f, 0.45f}, "Lead Designer", nullptr, nullptr, nullptr, kWhite},
};

// Prints `text` on the label `name`, its centre at the label's place.
void SetLabel(EntityManager* entities, const char* name, const char* text) {
    BaseEntity* label = entities->FindEntity(EntityKind::CanvasTextLabel, name);
    if (!label) return;
    auto* element = label->GetComponent<CanvasElementComponent>();
    const float x = element->screenX - 7.5f * static_cast<float>(std::strlen(text));
    const float y = (gMKWinMaxY - gMKWinMinY) - element->screenY - 13.5f;
    label->GetComponent<TextRendererComponent>()->SetText(x, y, text, 1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

CreditsScreenSystem::~CreditsScreenSystem() {
    if (eventManager) eventManager->Unsubscribe<Events::EV_MOUSE_ONCLICK>(this);
}

void CreditsScreenSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_MOUSE_ONCLICK>(this, this);
    BuildScreen(*this, "CreditsMenuEntity", kCredits);
    ShowScreen(entityManager, "CreditsMenuEntity", false);
}

void CreditsScreenSystem::Update(float dt) {
    pageTimer -= dt;
    if (pageTimer >= 0.0f) return;
    ignoreClicks = false;
    pageTimer = kPageTime;
    creditsPage = (creditsPage + 1) % kPageCount;
    const CreditsPage& page = kPages[creditsPage];
    if (!entityManager) return;
    // Only the picture changes: the portrait keeps the quad and size of the first.
    if (page.portrait && graphics)
        if (BaseEntity* portrait = entityManager->FindEntity(EntityKind::CanvasBasicSprite, "CreditPortrait"))
            portrait->GetComponent<DrawComponent>()->texture = graphics->GetTexture(page.portrait);
    SetLabel(entityManager, "NameTextLabelEntity", page.name);
    SetLabel(entityManager, "RoleTextLabelEntity", page.role);
}

void CreditsScreenSystem::OnActivate() {
    ShowScreen(entityManager, "CreditsMenuEntity", true);
    returnState = previousState;
    ignoreClicks = true;
}

void CreditsScreenSystem::OnDeactivate() { ShowScreen(entityManager, "CreditsMenuEntity", false); }

void CreditsScreenSystem::OnEvent(const Events::EV_MOUSE_ONCLICK&) {
    if (!ignoreClicks) requestedState = returnState;
}
