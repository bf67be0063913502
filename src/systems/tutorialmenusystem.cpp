#include "systems/tutorialmenusystem.h"

#include <cstdio>
#include <cstring>

#include "components/components.h"
#include "control/padcontrols.h"
#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "mk.h"
#include "systems/canvasuisystem.h"
#include "systems/graphicssystem.h"

namespace {

// The first two heads in their list: player 1, then player 2.
void FirstTwoHeads(ComponentManager* components, VormHeadComponent* heads[2]) {
    heads[0] = components ? components->Head<VormHeadComponent>() : nullptr;
    heads[1] = heads[0] ? static_cast<VormHeadComponent*>(heads[0]->next) : nullptr;
}

// The picture of a prompt: for a player on a pad the pad's buttons (turn and
// skill, "P1TurnPadTut" beside "P1TurnTut"; nobody sees the accelerate
// prompt), otherwise the keys it was built with.
MKGfxTexture* PromptPicture(const GraphicsSystem* graphics, BaseEntity* element, bool onPad) {
    auto* keys = element->GetComponent<CanvasElementComponent>();
    MKGfxTexture* keyPicture = keys ? keys->idleTexture : nullptr;
    const char* name = element->name;
    if (!onPad || !graphics || (name[2] != 'T' && name[2] != 'S')) return keyPicture;
    char key[32];
    std::snprintf(key, sizeof key, "%.*sPadTut", static_cast<int>(std::strlen(name)) - 3, name);
    MKGfxTexture* padPicture = graphics->GetTexture(key);
    return padPicture ? padPicture : keyPicture;
}

}  // namespace


void TutorialMenuSystem::Initialize() {
    VormHeadComponent* heads[2];
    FirstTwoHeads(componentManager, heads);
    for (VormHeadComponent* head : heads) {
        if (!head) continue;
        head->accelHint = true;
        head->turnHint = true;
        head->skillHint = true;
    }

    // Stored only: the prompts are moved onto the heads by Update, and the
    // canvas system leaves this canvas's elements where they are put.
    const float width = gMKWinMaxX - gMKWinMinX;
    const float p1 = width > 0.0f ? 200.0f / width + 0.125f : 0.125f;
    const float p2 = 1.0f - p1;
    const ScreenElement prompts[] = {
        {BasicSprite, "P1TurnTut", "P1TurnTut", {p1, 0.5f}},
        {BasicSprite, "P2TurnTut", "P2TurnTut", {p2, 0.5f}},
        {BasicSprite, "P1AccelTut", "P1AccelTut", {p1, 0.5f}},
        {BasicSprite, "P2AccelTut", "P2AccelTut", {p2, 0.5f}},
        {BasicSprite, "P1SpecialTut", "P1SpecialTut", {p1, 0.5f}},
        {BasicSprite, "P2SpecialTut", "P2SpecialTut", {p2, 0.5f}},
    };
    if (BaseEntity* canvas = BuildScreen(*this, "Tutorial UI", prompts))
        for (BaseEntity* element : canvas->GetComponent<CanvasComponent>()->elements)
            if (auto* draw = element->GetComponent<DrawComponent>()) draw->color.a = 0.0f;

    if (eventManager) eventManager->Subscribe<Events::EV_PLAYER_MOVEMENT_KEY>(this, this);
}

void TutorialMenuSystem::Update(float dt) {
    battleTime = currentState == Battle ? battleTime + dt : 0.0f;
    if (!entityManager) return;
    BaseEntity* canvas = entityManager->FindEntity(EntityKind::Canvas, "Tutorial UI");
    if (!canvas) return;

    VormHeadComponent* heads[2];
    FirstTwoHeads(componentManager, heads);
    if (canvas->active) {
        const GraphicsSystem* graphics = systemManager ? systemManager->GetSystem<GraphicsSystem>("Graphics") : nullptr;
        for (BaseEntity* element : canvas->GetComponent<CanvasComponent>()->elements) {
            const char* label = element->name;
            if (label[0] != 'P' || (label[1] != '1' && label[1] != '2')) continue;
            VormHeadComponent* head = heads[label[1] - '1'];
            if (!head) continue;
            // One prompt per player at a time: accelerate, then turn, then skill.
            bool shown = false;
            switch (label[2]) {
                case 'A': shown = head->accelHint; break;
                case 'T': shown = head->turnHint && !head->accelHint; break;
                case 'S': shown = head->skillHint && !head->turnHint; break;
                default: break;
            }
            if (IsComputer(head->player)) shown = false;  // nobody at the keys to prompt
            if (auto* draw = element->GetComponent<DrawComponent>()) {
                draw->color.a = shown ? 1.0f : 0.0f;
                if (shown) draw->texture = PromptPicture(graphics, element, PadPlaying(head->player));
            }
            // Centred on the head in world coordinates.
            if (element->active && head->owner)
                if (auto* at = head->owner->GetComponent<TransformComponent>())
                    element->GetComponent<TransformComponent>()->position = at->position;
        }
    }
    entityManager->SetEntityActive(canvas, battleTime >= kPromptDelay);
}

void TutorialMenuSystem::OnEvent(const Events::EV_PLAYER_MOVEMENT_KEY& key) {
    BaseEntity* owner = key.physics ? key.physics->owner : nullptr;
    auto* head = owner ? owner->GetComponent<VormHeadComponent>() : nullptr;
    if (!head) return;
    if (key.direction == Forward || key.direction == Brake) head->accelHint = false;
    if (key.direction == TurnLeft || key.direction == TurnRight) head->turnHint = false;
}
