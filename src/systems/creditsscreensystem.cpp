#include "systems/creditsscreensystem.h"

#include <cstring>

#include "ecs/gamenames.h"
#include "components/components.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "mk.h"
#include "systems/graphicssystem.h"
#include "systems/canvasuisystem.h"

// The game's own people are its developers, credited as a team under each
// role (no names are made up); the studio's pages share its mark, which the
// pages after the first keep.
const CreditsPage CreditsScreenSystem::kPages[kPageCount] = {
    {"PortraitSpeed", "The V.O.R.M.S. developers", "Lead Designer"},
    {"PortraitShoot", "The V.O.R.M.S. developers", "Tech Lead"},
    {"PortraitFlip", "The V.O.R.M.S. developers", "Product Manager"},
    {"PortraitTeam", "The V.O.R.M.S. developers", "Producer"},
    {"HalvardSquareLogo", "Halvard studio teachers", "Game Instructor"},
    {nullptr, "Halvard studio mentors", "Game Instructor"},
    {nullptr, "Halvard game studio", "President"},
    {nullptr, "(c) 2026 V.O.R.M.S. developers", "Free software: MIT License"},
    // The portrait key keeps its old name; the picture is our SDL_mixer card.
    {"FmodLogo", "SDL_mixer (SDL2_mixer)", "Sound played with"},
};

namespace {

const Color4 kWhite{1.0f, 1.0f, 1.0f, 0.0f};

const ScreenElement kCredits[] = {
    {BasicSprite, "Background", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "CreditBackground", "Credits-Background", {0.5f, 0.5f}},
    {BasicSprite, "CreditPortrait", "PortraitSpeed", {0.622f, 0.499f}},
    {TextLabel,
     "NameTextLabelEntity",
     "",
     {0.37f, 0.5f},
     "The V.O.R.M.S. developers",
     nullptr,
     nullptr,
     nullptr,
     kWhite},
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

void CreditsScreenSystem::Initialize() {
    if (eventManager) eventManager->Subscribe<Events::EV_MOUSE_ONCLICK>(this, this);
    BuildScreen(*this, CanvasName::Credits, kCredits);
    ShowScreen(entityManager, CanvasName::Credits, false);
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

void CreditsScreenSystem::OnDeactivate() { ShowScreen(entityManager, CanvasName::Credits, false); }

void CreditsScreenSystem::OnEvent(const Events::EV_MOUSE_ONCLICK&) {
    if (!ignoreClicks) requestedState = returnState;
}
