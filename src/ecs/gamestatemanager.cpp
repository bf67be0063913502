#include "ecs/gamestatemanager.h"

#include <utility>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/systemmanager.h"
#include "ecs/gamerules.h"
#include "systems/canvasuisystem.h"
#include "mk.h"
#include "platform.h"

int requestedState = Splash;
int currentState = Splash;
int previousState = Splash;
float countdownTimer = 0.0f;

namespace {

// The buttons the main menu and the Vorm select screen share.
const char* const kMenuButtons[] = {"PlayButton", "CreditsButton", "QuitButton"};

// The systems that only run during a battle.
const char* const kBattleSystems[] = {"Physics",   "HUD",  "Power Up",   "Background",
                                      "Buildings", "Vorm", "Projectile", "Particles"};

}  // namespace

GameStateManager::GameStateManager(EntityManager* entities, SystemManager* systems, EventManager* events,
                                   bool* runningFlag)
    : entityManager(entities), systemManager(systems), eventManager(events), running(runningFlag) {
    requestedState = Splash;
    currentState = Splash;
    previousState = Splash;
    countdownTimer = 0.0f;
}

CameraComponent* GameStateManager::Camera() {
    if (entityManager && entityManager->componentManager)
        if (auto* camera = entityManager->componentManager->Head<CameraComponent>()) return camera;
    return &spareCamera;
}

TransformComponent* GameStateManager::Overlay() {
    if (transitionScreen)
        if (auto* transform = transitionScreen->GetComponent<TransformComponent>()) return transform;
    return &spareOverlay;
}

void GameStateManager::SetOverlayAlpha(float alpha) {
    if (!transitionScreen) return;
    if (auto* draw = transitionScreen->GetComponent<DrawComponent>()) draw->color.a = alpha;
}

bool GameStateManager::NeedsWipe(int from, int to) {
    return from == MainMenu || to == MainMenu || to == Restart || (from == EndRound && to == Battle);
}

void GameStateManager::Update() {
    CameraComponent* camera = Camera();
    TransformComponent* overlay = Overlay();

    // A request made while the overlay slides in is taken when the view is
    // covered; one made while it slides out waits until the wipe is over.
    if (requestedState != currentState && !wipingIn && !wipingOut) {
        if (eventManager) eventManager->Emit(Events::EV_GAME_STATE_CHANGED{requestedState, currentState});
        if (NeedsWipe(currentState, requestedState))
            StartWipe();
        else
            SwitchNow();
    }

    // Speed and distance are both divided by the zoom, so each half of the
    // wipe lasts wipeExtent / wipeSpeed seconds at any zoom.
    if (wipingIn) {
        overlay->position.x -= wipeSpeed / camera->zoom * frameDt;
        if (overlay->position.x <= -camera->translation.x) {
            // The view is covered: reset the camera and switch underneath.
            camera->translation = MKVec2{0.0f, 0.0f};
            camera->zoom = 1.0f;
            overlay->position = MKVec2{0.0f, 0.0f};
            wipingIn = false;
            wipingOut = true;
            SwitchNow();
            if (currentState == Restart) {
                ResetMatch();
                requestedState = Countdown;  // taken as soon as the wipe-out ends
            }
        }
        const float extent = wipeExtent / camera->zoom;
        SetOverlayAlpha((extent - overlay->position.x - camera->translation.x) / extent);
    } else if (wipingOut) {
        const float extent = wipeExtent / camera->zoom;
        overlay->position.x -= wipeSpeed / camera->zoom * frameDt;
        overlay->position.y = -camera->translation.y;
        overlay->scale = MKVec2{extent, extent};
        if (overlay->position.x <= -camera->translation.x - extent) {
            wipingOut = false;
            SwitchSystem("Input", true);
            SwitchSystem("Camera", true);
        }
        SetOverlayAlpha((extent + overlay->position.x + camera->translation.x) / extent);
    }

    // Escape pauses the battle when it is let go, not when it is pressed.
    if (MKInputCheckReleased(PLAT_VK_ESCAPE) && currentState == Battle) {
        requestedState = Pause;
    } else if (currentState == Countdown) {
        countdownTimer += frameDt;
        if (countdownTimer > kCountdownLength) {
            requestedState = Battle;
            countdownTimer = 0.0f;
        }
    }
}

void GameStateManager::StartWipe() {
    SwitchSystem("Input", false);
    SwitchSystem("Camera", false);
    CameraComponent* camera = Camera();
    TransformComponent* overlay = Overlay();
    const float extent = wipeExtent / camera->zoom;
    overlay->position = MKVec2{extent - camera->translation.x, -camera->translation.y};
    overlay->scale = MKVec2{extent, extent};
    wipingIn = true;
}

void GameStateManager::SwitchNow() {
    previousState = currentState;
    currentState = requestedState;
    LeaveState();
    EnterState();
}

void GameStateManager::SwitchSystem(const char* name, bool on) {
    if (!systemManager) return;
    BaseSystem* system = systemManager->GetSystem(name);
    if (!system) return;
    system->active = on;
    if (on)
        system->OnActivate();
    else
        system->OnDeactivate();
}

void GameStateManager::ShowCanvas(const char* name, bool shown) { ShowScreen(entityManager, name, shown); }

void GameStateManager::ShowButton(const char* name, bool shown) {
    if (!entityManager) return;
    if (BaseEntity* button = entityManager->FindEntity(EntityKind::CanvasButton, name))
        entityManager->SetEntityActive(button, shown);
}

void GameStateManager::HideCanvasesFrom(const char* name) {
    if (!entityManager) return;
    for (BaseEntity* canvas = entityManager->FindEntity(EntityKind::Canvas, name); canvas; canvas = canvas->next)
        entityManager->SetEntityActive(canvas, false);
}

void GameStateManager::LeaveState() {
    switch (previousState) {
        case Splash:
            // The splash sequence is shown once per run.
            if (systemManager)
                if (BaseSystem* splash = systemManager->GetSystem("SplashScreen")) systemManager->RemoveSystem(splash);
            break;
        case MainMenu:
            SwitchSystem("Main Menu", false);
            HideCanvasesFrom("Main Menu UI");
            for (const char* button : kMenuButtons) ShowButton(button, false);
            break;
        case VormSelect:
            SwitchSystem("Vorm Select", false);
            HideCanvasesFrom("Vorm Select UI");
            for (const char* button : kMenuButtons) ShowButton(button, false);
            break;
        case Options:
            ShowCanvas("OptionsMenuEntity", false);
            SwitchSystem("Options", false);
            break;
        case Countdown:
            ShowCanvas("CountDownEntity", false);
            break;
        case Battle:
            ShowCanvas("Tutorial UI", false);
            for (const char* name : kBattleSystems) SwitchSystem(name, false);
            MKInputShowCursor(1);
            SwitchSystem("Input", true);
            break;
        case Help:
            SwitchSystem("HelpMenu", false);
            break;
        case WinScreen:
            ShowCanvas("WinScreenEntity", false);
            ShowButton("RestartButton", false);
            ShowButton("ReturnToMainButton", false);
            ShowCanvas("Background", false);
            break;
        case Pause:
            ShowCanvas("PauseMenuEntity", false);
            timeScale = 1.0f;
            SwitchSystem("PauseMenu", false);
            break;
        case Credits:
            SwitchSystem("CreditsScreen", false);
            break;
        case Confirmation:
            ShowCanvas("ConfirmationScreen", false);
            SwitchSystem("ConfirmationScreen", false);
            break;
        case EndRound:
            ShowCanvas("EndRoundEntity", false);
            timeScale = 1.0f;
            SwitchSystem("EndRound", false);
            if (hooks.resetRound) hooks.resetRound();
            break;
        default:  // Restart, Quit
            break;
    }
}

void GameStateManager::EnterState() {
    switch (currentState) {
        case Quit:
            if (running) *running = false;  // the frame loop ends after this pass
            break;
        case MainMenu:
            SwitchSystem("Main Menu", true);
            ShowCanvas("Main Menu UI", true);
            for (const char* button : kMenuButtons) ShowButton(button, true);
            ShowCanvas("Heads Up Display", false);
            // Back from a match (not from the credits or the splash): start afresh.
            if (previousState != Credits && previousState != Splash) ResetMatch();
            break;
        case VormSelect:
            SwitchSystem("Vorm Select", true);
            ShowCanvas("Vorm Select UI", true);
            for (const char* button : kMenuButtons) ShowButton(button, true);
            break;
        case Options:
            ShowCanvas("OptionsMenuEntity", true);
            SwitchSystem("Options", true);
            break;
        case Countdown: {
            ShowCanvas("CountDownEntity", true);
            // The countdown sheet starts again from its first frame.
            BaseEntity* canvas = entityManager ? entityManager->FindEntity(EntityKind::Canvas, "CountDownEntity") : nullptr;
            auto* elements = canvas ? canvas->GetComponent<CanvasComponent>() : nullptr;
            if (elements && !elements->elements.empty())
                if (auto* animation = elements->elements.front()->GetComponent<AnimationComponent>())
                    if (!animation->clips.empty()) {
                        animation->clips.front().currentFrame = 0;
                        animation->clips.front().frameTimer = 0.0f;
                    }
            break;
        }
        case Battle: {
            SwitchSystem("Input", false);  // the menu mouse rests during play
            for (const char* name : kBattleSystems) SwitchSystem(name, true);
            ShowCanvas("Heads Up Display", true);
            ShowCanvas("Tutorial UI", true);
            MKInputShowCursor(0);
            CameraComponent* camera = Camera();
            camera->zoomDamping = 0.9f;
            camera->autoZoom = true;
            break;
        }
        case Help:
            SwitchSystem("HelpMenu", true);
            // Help opened from the Vorm select screen leads on to the match.
            if (previousState == VormSelect && hooks.setHelpReturnState) hooks.setHelpReturnState(Countdown);
            break;
        case WinScreen:
            EnterWinScreen();
            break;
        case Pause:
            SwitchSystem("PauseMenu", true);
            timeScale = 0.0f;
            ShowCanvas("PauseMenuEntity", true);
            break;
        case Credits:
            SwitchSystem("CreditsScreen", true);
            if (previousState == MainMenu && hooks.setCreditsReturnState) hooks.setCreditsReturnState(MainMenu);
            break;
        case Confirmation:
            SwitchSystem("ConfirmationScreen", true);
            break;
        case EndRound:
            SwitchSystem("EndRound", true);
            timeScale = 0.0f;
            ShowCanvas("EndRoundEntity", true);
            break;
        default:  // Splash, Restart (its work is done at the end of the wipe-in)
            break;
    }
}

void GameStateManager::EnterWinScreen() {
    // The winner and loser cards swap places when the other player lost.
    if (hooks.losingPlayer && hooks.shownLosingPlayer && hooks.setShownLosingPlayer && entityManager) {
        const int losing = hooks.losingPlayer();
        if (losing != hooks.shownLosingPlayer()) {
            BaseEntity* win = entityManager->FindEntity(EntityKind::CanvasBasicSprite, "WinScreen");
            BaseEntity* lose = entityManager->FindEntity(EntityKind::CanvasBasicSprite, "LoseScreen");
            auto* a = win ? win->GetComponent<CanvasElementComponent>() : nullptr;
            auto* b = lose ? lose->GetComponent<CanvasElementComponent>() : nullptr;
            if (a && b) {
                std::swap(a->screenX, b->screenX);
                std::swap(a->screenY, b->screenY);
            }
            hooks.setShownLosingPlayer(losing);
        }
    }
    ShowCanvas("WinScreenEntity", true);
    // The Vorm heads are not shown over the win screen.
    if (!entityManager) return;
    for (BaseEntity* head = entityManager->FindEntity(EntityKind::VormHead, "Head"); head; head = head->next)
        entityManager->SetEntityActive(head, false);
}

void GameStateManager::ResetMatch() {
    if (!entityManager) return;
    entityManager->FlushDeletionQueue();
    if (hooks.resetRound) hooks.resetRound();
    if (entityManager->componentManager)
        entityManager->componentManager->ForEachComponentUnchecked<VormHeadComponent>(
            [](VormHeadComponent* head) { head->lives = GameRules::kStartLives; });
}
