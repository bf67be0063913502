#include "systems/tutorialmenusystem.h"

#include <cstring>

#include "ecs/gamenames.h"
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

// The prompts, one per player and step: accelerate, then turn, then skill.
// For a player on a pad a prompt shows the pad's buttons where it has a
// picture of them (nobody sees the accelerate prompt on a pad), otherwise the
// keys it was built with.
enum class Step { Accelerate, Turn, Skill };
struct Prompt {
    const char* name;  // its element (and its key picture)
    int player;
    Step step;
    const char* padPicture;  // null: the key picture on a pad too
};
const Prompt kPrompts[] = {
    {"P1TurnTut", 0, Step::Turn, "P1TurnPadTut"},        {"P2TurnTut", 1, Step::Turn, "P2TurnPadTut"},
    {"P1AccelTut", 0, Step::Accelerate, nullptr},        {"P2AccelTut", 1, Step::Accelerate, nullptr},
    {"P1SpecialTut", 0, Step::Skill, "P1SpecialPadTut"}, {"P2SpecialTut", 1, Step::Skill, "P2SpecialPadTut"},
};

const Prompt* PromptOf(const BaseEntity* element) {
    for (const Prompt& prompt : kPrompts)
        if (std::strcmp(element->name, prompt.name) == 0) return &prompt;
    return nullptr;
}

// Whether the player's prompt for this step is the one shown: one at a time.
bool Shown(const VormHeadComponent& head, Step step) {
    switch (step) {
        case Step::Accelerate: return head.accelHint;
        case Step::Turn: return head.turnHint && !head.accelHint;
        case Step::Skill: return head.skillHint && !head.turnHint;
    }
    return false;
}

MKGfxTexture* PromptPicture(const GraphicsSystem* graphics, BaseEntity* element, const Prompt& prompt, bool onPad) {
    auto* keys = element->GetComponent<CanvasElementComponent>();
    MKGfxTexture* keyPicture = keys ? keys->idleTexture : nullptr;
    if (!onPad || !graphics || !prompt.padPicture) return keyPicture;
    MKGfxTexture* padPicture = graphics->GetTexture(prompt.padPicture);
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
    ScreenElement prompts[sizeof(kPrompts) / sizeof(kPrompts[0])];
    for (std::size_t i = 0; i < sizeof(kPrompts) / sizeof(kPrompts[0]); ++i)
        prompts[i] =
            ScreenElement{BasicSprite, kPrompts[i].name, kPrompts[i].name, {kPrompts[i].player == 0 ? p1 : p2, 0.5f}};
    if (BaseEntity* canvas = BuildScreen(*this, CanvasName::Tutorial, prompts))
        for (BaseEntity* element : canvas->GetComponent<CanvasComponent>()->elements)
            if (auto* draw = element->GetComponent<DrawComponent>()) draw->color.a = 0.0f;

    if (eventManager) eventManager->Subscribe<Events::EV_PLAYER_MOVEMENT_KEY>(this, this);
}

void TutorialMenuSystem::Update(float dt) {
    battleTime = currentState == Battle ? battleTime + dt : 0.0f;
    if (!entityManager) return;
    BaseEntity* canvas = entityManager->FindEntity(EntityKind::Canvas, CanvasName::Tutorial);
    if (!canvas) return;

    VormHeadComponent* heads[2];
    FirstTwoHeads(componentManager, heads);
    if (canvas->active) {
        const GraphicsSystem* graphics =
            systemManager ? systemManager->GetSystem<GraphicsSystem>(SystemName::Graphics) : nullptr;
        for (BaseEntity* element : canvas->GetComponent<CanvasComponent>()->elements) {
            const Prompt* prompt = PromptOf(element);
            VormHeadComponent* head = prompt ? heads[prompt->player] : nullptr;
            if (!head) continue;
            // Nobody at the keys of a computer's side to prompt.
            const bool shown = Shown(*head, prompt->step) && !IsComputer(head->player);
            if (auto* draw = element->GetComponent<DrawComponent>()) {
                draw->color.a = shown ? 1.0f : 0.0f;
                if (shown) draw->texture = PromptPicture(graphics, element, *prompt, PadPlaying(head->player));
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
