/*
 * Builds the menu's canvas from a table whose button callbacks only write requestedState, so the
 * change of screen happens elsewhere. Each update reprints the reason the last network game ended
 * if that text has changed, then adjusts the first camera's zoom velocity. The swing's timer and
 * direction are globals, so they outlast a visit to the menu. Leaving the menu takes the end
 * message from NetPlay.
 */
#include "systems/mainmenusystem.h"

#include <cmath>

#include "ecs/gamenames.h"
#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "net/netplay.h"
#include "systems/networkmenusystem.h"

float menuZoomTimer = 0.2f;
bool menuZoomingIn = true;

namespace {

void Play(SystemManager*) { requestedState = VormSelect; }
void OpenOptions(SystemManager*) { requestedState = Options; }
void OpenCredits(SystemManager*) { requestedState = Credits; }
void AskToQuit(SystemManager*) { requestedState = Confirmation; }
void OpenNetwork(SystemManager*) { requestedState = Network; }

const Color4 kMessageColor{1.0f, 1.0f, 1.0f, 1.0f};

const ScreenElement kMainMenu[] = {
    {BasicSprite, "Background", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "Logo", "MainMenuLogo", {0.3f, 0.2f}},
    {Button, "PlayButton", "UIBack", {0.825f, 0.3875f}, "Play", Play},
    {Button, "OptionsButton", "UIBack", {0.825f, 0.5f}, "Options", OpenOptions},
    {Button, "CreditsButton", "UIBack", {0.825f, 0.6125f}, "Credits", OpenCredits},
    {Button, "QuitButton", "UIBack", {0.825f, 0.725f}, "Quit", AskToQuit},
    // Playing with a friend on another machine, under the others.
    {Button, "NetworkButton", "UIBack", {0.825f, 0.8375f}, "Network", OpenNetwork},
    // Why the last network game ended, until the menu is left.
    {TextLabel, "MenuMessage1", "", {0.4f, 0.925f}},
    {TextLabel, "MenuMessage2", "", {0.4f, 0.96f}},
};

}  // namespace

void MainMenuSystem::Initialize() { BuildScreen(*this, CanvasName::MainMenu, kMainMenu); }

void MainMenuSystem::Update(float dt) {
    if (!componentManager) return;
    ShowNetworkMessage();
    if (CameraComponent* camera = componentManager->Head<CameraComponent>()) SwingZoom(*camera, dt);
}

// The entityManager test comes before the message is stored in shownMessage; otherwise a text that
// could not be printed would count as shown and be skipped from then on.
void MainMenuSystem::ShowNetworkMessage() {
    const std::string& message = NetPlay::EndMessage();
    if (message == shownMessage || !entityManager) return;
    shownMessage = message;
    const std::vector<std::string> lines = WrapText(message, 70);
    const char* const labels[2] = {"MenuMessage1", "MenuMessage2"};
    // Two labels take two lines of up to 70 characters. A third line is dropped, and a missing one
    // blanks its label, which clears the previous message.
    for (std::size_t i = 0; i < 2; ++i)
        SetElementText(entityManager->FindEntity(EntityKind::CanvasTextLabel, labels[i]),
                       i < lines.size() ? lines[i].c_str() : "", kMessageColor);
}

void MainMenuSystem::OnDeactivate() {
    // The message is read once the menu is left.
    NetPlay::TakeEndMessage();
}

// Sets only velocity and damping: camera.zoom is read here but not written, so a turn comes once
// other code has carried the zoom to its limit.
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
            // The velocity is kept at the turn, so the hold first waits for it to fall to 0.02 and
            // then counts down 1.5 seconds of dt.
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
