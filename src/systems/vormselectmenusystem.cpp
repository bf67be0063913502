#include "systems/vormselectmenusystem.h"

#include <cstring>
#include <string>

#include "ecs/gamenames.h"
#include "components/components.h"
#include "control/playercontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "mk.h"
#include "net/netplay.h"
#include "systems/canvasuisystem.h"
#include "systems/vormsystem.h"
#include "systems/winscreensystem.h"

namespace {

void P1Next(SystemManager* systems) { VormSelectMenuSystem::CycleVormType(systems, 0, 1); }
void P1Previous(SystemManager* systems) { VormSelectMenuSystem::CycleVormType(systems, 0, -1); }
void P2Next(SystemManager* systems) { VormSelectMenuSystem::CycleVormType(systems, 1, 1); }
void P2Previous(SystemManager* systems) { VormSelectMenuSystem::CycleVormType(systems, 1, -1); }
// In a network game Confirm says this side is ready; the host starts the
// match once both are.
void ConfirmChoice(SystemManager*) {
    if (NetPlay::Partnered())
        NetPlay::SetReady();
    else
        requestedState = Help;
}
// A network game only: back to the main menu, which ends the pairing; the
// other game hears that this one left and goes back to its menu too.
void LeavePartner(SystemManager*) {
    NetPlay::Cancel();
    requestedState = MainMenu;
}
void P1Controller(SystemManager* systems) { VormSelectMenuSystem::ToggleController(systems, 0); }
void P2Controller(SystemManager* systems) { VormSelectMenuSystem::ToggleController(systems, 1); }

const char* const kControllerButtons[2] = {"P1Control", "P2Control"};

const ScreenElement kVormSelect[] = {
    {BasicSprite, "Logo", "Select-Banner", {0.5f, 0.2f}},
    {Button, "P1Up", "Up-Idle", {0.175f, 0.5f}, "", P1Next, "Up-Hover", "Up-Click"},
    {Button, "P1Down", "Down-Idle", {0.175f, 0.655f}, "", P1Previous, "Down-Hover", "Down-Click"},
    {Button, "P2Up", "Up-Idle", {0.825f, 0.5f}, "", P2Next, "Up-Hover", "Up-Click"},
    {Button, "P2Down", "Down-Idle", {0.825f, 0.655f}, "", P2Previous, "Down-Hover", "Down-Click"},
    // Confirm has no pressed look: held, it keeps its hover or idle picture.
    {Button, "Confirm", "Confirm-Idle", {0.5f, 0.9f}, "", ConfirmChoice, "Confirm-Hover", ""},
    // Who drives each side, under its arrows.
    {Button, "P1Control", "UIBack", {0.175f, 0.78f}, "Player", P1Controller},
    {Button, "P2Control", "UIBack", {0.825f, 0.78f}, "Player", P2Controller},
    // Each side's Vorm type and skill, above its arrows.
    {BasicSprite, "P1TypePlate", "TypePlate", {0.175f, 0.4f}},
    {TextLabel, "P1TypeText", "", {0.175f, 0.3954f}},
    {BasicSprite, "P2TypePlate", "TypePlate", {0.825f, 0.4f}},
    {TextLabel, "P2TypeText", "", {0.825f, 0.3954f}},
    // In a network game: which side this game plays and who is ready, and a
    // way back (offline the screen has none).
    {TextLabel, "NetStatusText", "", {0.5f, 0.8f}},
    {Button, "SelectBackButton", "UIBack", {0.825f, 0.9f}, "Back", LeavePartner},
};

const char* const kTypeLabels[2] = {"P1TypeText", "P2TypeText"};

}  // namespace

void VormSelectMenuSystem::Initialize() {
    // A new game: both sides are played from the keyboard until a toggle says otherwise.
    ResetControls();
    BuildScreen(*this, CanvasName::VormSelect, kVormSelect);
    SetButtonHidden(entityManager, "SelectBackButton", true);
}

const char* VormSelectMenuSystem::TypeLine(int vormType) {
    const VormTypeInfo* info = VormTypeOf(vormType);
    return info ? info->selectLine : "";
}

void VormSelectMenuSystem::Update(float) {
    if (!componentManager || !entityManager) return;
    ShowNetworkSides();
    // Player 1 is the first head in its list, player 2 the one after it.
    auto* head = componentManager->Head<VormHeadComponent>();
    for (int player = 0; player < 2; ++player) {
        const int type = head ? static_cast<int>(head->vormType) : -1;
        if (type != shownType[player]) {
            shownType[player] = type;
            SetElementText(entityManager->FindEntity(EntityKind::CanvasTextLabel, kTypeLabels[player]), TypeLine(type),
                           SideColor(player));
        }
        if (head) head = static_cast<VormHeadComponent*>(head->next);
    }
}

void VormSelectMenuSystem::ShowNetworkSides() {
    const bool partnered = NetPlay::Partnered();
    const std::string status = NetPlay::ChoosingStatus();
    if (status != shownStatus) {
        shownStatus = status;
        SetElementText(entityManager->FindEntity(EntityKind::CanvasTextLabel, "NetStatusText"), status.c_str(),
                       Color4{1.0f, 1.0f, 1.0f, 1.0f});
    }
    if (partnered == showsNetwork) return;
    showsNetwork = partnered;
    SetButtonHidden(entityManager, "SelectBackButton", !partnered);
    // The other game's side is driven from there: its button says so.
    for (int player = 0; player < 2; ++player) {
        const bool remote = partnered && player != NetPlay::LocalSide();
        SetControllerLabel(systemManager, player, remote ? "Network" : ControllerLabel(player).c_str());
    }
}

void VormSelectMenuSystem::ToggleController(SystemManager* systems, int player) {
    if (player != 0 && player != 1) return;
    if (NetPlay::Partnered()) {
        // Each game chooses for its own side only, until it is ready.
        player = NetPlay::LocalSide();
        if (NetPlay::Ready(player)) return;
    }
    // Player, then the computer at each level from Easy up, then Player again.
    const int level = static_cast<int>(GetComputerLevel(player));
    if (!IsComputer(player)) {
        SetController(player, Controller::Computer);
        SetComputerLevel(player, ComputerLevel::Easy);
    } else if (level + 1 >= kComputerLevelCount) {
        SetController(player, Controller::Player);
    } else {
        SetComputerLevel(player, static_cast<ComputerLevel>(level + 1));
    }
    SetControllerLabel(systems, player, ControllerLabel(player).c_str());
}

void VormSelectMenuSystem::SetControllerLabel(SystemManager* systems, int player, const char* text) {
    if (!systems || !systems->entityManager) return;
    BaseEntity* button = systems->entityManager->FindEntity(EntityKind::CanvasButton, kControllerButtons[player]);
    if (!button) return;
    // The label follows the choice, centred on the button, in its colour.
    const auto* label = button->GetComponent<TextRendererComponent>();
    SetElementText(button, text, label ? label->color : Color4{1.0f, 1.0f, 1.0f, 1.0f});
}

void VormSelectMenuSystem::CycleVormType(SystemManager* systems, int player, int steps) {
    if (!systems || !systems->entityManager) return;
    if (NetPlay::Partnered()) {
        // Either side's arrows and keys step this game's own Vorm, until it is ready.
        player = NetPlay::LocalSide();
        if (NetPlay::Ready(player) || NetPlay::Stage() != NetStage::Choosing) return;
    }
    auto* vorms = systems->GetSystem<VormSystem>(SystemName::Vorm);
    if (!vorms) return;
    // Player 1 is the first head in its list, player 2 the one after it.
    auto* head = systems->entityManager->componentManager->Head<VormHeadComponent>();
    for (int i = 0; i < player && head; ++i) head = static_cast<VormHeadComponent*>(head->next);
    if (!head || head->vormType >= kVormTypeCount) return;
    // Steps either way wrap around the types.
    const int type = ((head->vormType + steps) % kVormTypeCount + kVormTypeCount) % kVormTypeCount;
    vorms->SetVormType(player, static_cast<VormType>(type));
    NetPlay::PickChanged();
}
