#include "systems/vormselectmenusystem.h"

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "systems/mainmenusystem.h"
#include "systems/vormsystem.h"

namespace {

constexpr int kVormTypeCount = 3;

void P1Next(SystemManager* systems) { VormSelectMenuSystem::CycleVormType(systems, 0, 1); }
void P1Previous(SystemManager* systems) { VormSelectMenuSystem::CycleVormType(systems, 0, 2); }
void P2Next(SystemManager* systems) { VormSelectMenuSystem::CycleVormType(systems, 1, 1); }
void P2Previous(SystemManager* systems) { VormSelectMenuSystem::CycleVormType(systems, 1, 2); }
void ConfirmChoice(SystemManager*) { requestedState = Help; }

const ScreenElement kVormSelect[] = {
    {BasicSprite, "Logo", "Select-Banner", {0.5f, 0.2f}},
    {Button, "P1Up", "Up-Idle", {0.175f, 0.5f}, "", P1Next, "Up-Hover", "Up-Click"},
    {Button, "P1Down", "Down-Idle", {0.175f, 0.655f}, "", P1Previous, "Down-Hover", "Down-Click"},
    {Button, "P2Up", "Up-Idle", {0.825f, 0.5f}, "", P2Next, "Up-Hover", "Up-Click"},
    {Button, "P2Down", "Down-Idle", {0.825f, 0.655f}, "", P2Previous, "Down-Hover", "Down-Click"},
    // Confirm has no pressed look: held, it keeps its hover or idle picture.
    {Button, "Confirm", "Confirm-Idle", {0.5f, 0.9f}, "", ConfirmChoice, "Confirm-Hover", ""},
};

}  // namespace

void VormSelectMenuSystem::Initialize() { BuildScreen(*this, "Vorm Select UI", kVormSelect); }

void VormSelectMenuSystem::CycleVormType(SystemManager* systems, int player, int steps) {
    if (!systems || !systems->entityManager) return;
    auto* vorms = systems->GetSystem<VormSystem>("Vorm");
    if (!vorms) return;
    // Player 1 is the first head in its list, player 2 the one after it.
    auto* head = systems->entityManager->componentManager->Head<VormHeadComponent>();
    for (int i = 0; i < player && head; ++i) head = static_cast<VormHeadComponent*>(head->next);
    if (!head || head->vormType >= kVormTypeCount) return;
    const int type = (head->vormType + steps) % kVormTypeCount;
    vorms->SetVormType(player, static_cast<VormType>(type));
}
