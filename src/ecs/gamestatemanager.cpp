/*
 * Moves the game from one screen to the next. Systems write a wanted state to requestedState, and
 * Update, run once per pass, notices the difference from currentState and either switches at once
 * or hides the switch behind a sliding overlay. Both routes end in SwitchNow, which applies the
 * leave record of the old screen and then the enter record of the new one. Those records switch
 * systems, canvases and buttons by name and may call one of the small hook methods further down.
 * The state lives in globals, so hooks can tell where the game came from by reading previousState.
 */
#include "ecs/gamestatemanager.h"

#include <utility>

#include "components/components.h"
#include "control/padcontrols.h"
#include "ecs/componentmanager.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/gamenames.h"
#include "ecs/eventmanager.h"
#include "ecs/systemmanager.h"
#include "ecs/gamerules.h"
#include "systems/canvasuisystem.h"
#include "mk.h"
#include "net/netplay.h"
#include "platform.h"

int requestedState = Splash;
int currentState = Splash;
int previousState = Splash;
float countdownTimer = 0.0f;

GameStateManager::GameStateManager(EntityManager* entities, SystemManager* systems, EventManager* events,
                                   bool* runningFlag)
    : entityManager(entities), systemManager(systems), eventManager(events), running(runningFlag) {
    // The globals outlive the manager, so a second one built in the same process must put them
    // back or it would start in the last state of the first.
    requestedState = Splash;
    currentState = Splash;
    previousState = Splash;
    countdownTimer = 0.0f;
}

// Never null: without a camera entity the spare one is returned, so the wipe arithmetic in Update
// runs and ends as usual. Overlay does the same for the transition screen.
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

// Restart to Countdown is not in the list, so the match starts without a second wipe once the one
// into Restart has ended.
bool GameStateManager::NeedsWipe(int from, int to) {
    return from == MainMenu || to == MainMenu || to == Restart || (from == EndRound && to == Battle);
}

void GameStateManager::Update() {
    CameraComponent* camera = Camera();
    TransformComponent* overlay = Overlay();

    // A request made while the overlay slides in is taken when the view is
    // covered; one made while it slides out waits until the wipe is over.
    if (requestedState != currentState && !wipingIn && !wipingOut) {
        // Sent before the switch and before any wipe, so listeners still find the old state in
        // currentState.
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
        // The view is centred on minus the camera translation, so the overlay covers it when its x
        // reaches that point.
        if (overlay->position.x <= -camera->translation.x) {
            // The view is covered: reset the camera and switch underneath.
            camera->translation = MKVec2{0.0f, 0.0f};
            // Extents worked out before this line are stale afterwards, which is why extent is
            // computed again below.
            camera->zoom = 1.0f;
            overlay->position = MKVec2{0.0f, 0.0f};
            wipingIn = false;
            wipingOut = true;
            SwitchNow();
            // Restart is only a passing state: the match is reset while the overlay hides it. The
            // new request waits because wipingOut is already set.
            if (currentState == Restart) {
                ResetMatch();
                requestedState = Countdown;  // taken as soon as the wipe-out ends
            }
        }
        const float extent = wipeExtent / camera->zoom;
        // Opacity grows with the distance covered: with an extent of 1000 and the camera at 0, x =
        // 1000 gives 0, x = 250 gives 0.75 and x = 0 gives 1.
        SetOverlayAlpha((extent - overlay->position.x - camera->translation.x) / extent);
    } else if (wipingOut) {
        // Height and size are set again on each pass, so the overlay still fits the view if the
        // entered screen changes the camera.
        const float extent = wipeExtent / camera->zoom;
        overlay->position.x -= wipeSpeed / camera->zoom * frameDt;
        overlay->position.y = -camera->translation.y;
        overlay->scale = MKVec2{extent, extent};
        if (overlay->position.x <= -camera->translation.x - extent) {
            wipingOut = false;
            // Undoes what StartWipe switched off, whatever the entered screen's record did to
            // these two systems.
            SwitchSystem(SystemName::Input, true);
            SwitchSystem(SystemName::Camera, true);
        }
        SetOverlayAlpha((extent + overlay->position.x + camera->translation.x) / extent);
    }

    // Escape (or a pad's Start) pauses the battle when it is let go, not when it is pressed.
    if (PauseReleased() && currentState == Battle) {
        // requestedState is written here only when the network layer does not take the request.
        if (!NetPlay::Request(NetPassEvent::Pause)) requestedState = Pause;
    } else if (currentState == Countdown) {
        // Counts frameDt without timeScale, so slowing or stopping the systems does not hold the
        // countdown back.
        countdownTimer += frameDt;
        if (countdownTimer > kCountdownLength) {
            requestedState = Battle;
            countdownTimer = 0.0f;
        }
    }
}

void GameStateManager::StartWipe() {
    SwitchSystem(SystemName::Input, false);
    SwitchSystem(SystemName::Camera, false);
    CameraComponent* camera = Camera();
    TransformComponent* overlay = Overlay();
    const float extent = wipeExtent / camera->zoom;
    overlay->position = MKVec2{extent - camera->translation.x, -camera->translation.y};
    overlay->scale = MKVec2{extent, extent};
    wipingIn = true;
}

// The globals change first because LeaveState looks up previousState and the hooks read both.
// Leaving comes before entering, so where both records touch the same item the entered screen
// wins.
void GameStateManager::SwitchNow() {
    previousState = currentState;
    currentState = requestedState;
    LeaveState();
    EnterState();
}

// An unknown name is ignored. The callback runs after the flag is set, and runs even if the system
// was already in that state.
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

// Relies on the pool's creation order: the named canvas and all those created after it are hidden,
// so creating canvases in another order changes what this hides.
void GameStateManager::HideCanvasesFrom(const char* name) {
    if (!entityManager) return;
    for (BaseEntity* canvas = entityManager->FindEntity(EntityKind::Canvas, name); canvas; canvas = canvas->next)
        entityManager->SetEntityActive(canvas, false);
}

// Order matters: off comes before on and hidden before shown, so a name in both lists ends up on.
// A record can thus hide a whole run of canvases and show one of them again. The hook comes last
// and can override the lists.
void GameStateManager::Apply(const StateSwitch& change) {
    for (const char* name : change.systemsOff) SwitchSystem(name, false);
    for (const char* name : change.systemsOn) SwitchSystem(name, true);
    if (change.hideCanvasesFrom) HideCanvasesFrom(change.hideCanvasesFrom);
    for (const char* name : change.canvasesHidden) ShowCanvas(name, false);
    for (const char* name : change.canvasesShown) ShowCanvas(name, true);
    for (const char* name : change.buttonsHidden) ShowButton(name, false);
    for (const char* name : change.buttonsShown) ShowButton(name, true);
    if (change.setsTimeScale) timeScale = change.timeScale;
    if (change.cursor != StateSwitch::Cursor::Kept)
        MKInputShowCursor(change.cursor == StateSwitch::Cursor::Shown ? 1 : 0);
    if (change.hook) (this->*change.hook)();
}

void GameStateManager::LeaveState() {
    if (const Screen* screen = ScreenOf(previousState)) Apply(screen->leave);
}

void GameStateManager::EnterState() {
    if (const Screen* screen = ScreenOf(currentState)) Apply(screen->enter);
}

void GameStateManager::RemoveSplash() {
    // The splash sequence is shown once per run.
    if (systemManager)
        if (BaseSystem* splash = systemManager->GetSystem(SystemName::SplashScreen))
            systemManager->RemoveSystem(splash);
}

void GameStateManager::ResetRound() {
    if (hooks.resetRound) hooks.resetRound();
}

void GameStateManager::StopRunning() {
    if (running) *running = false;  // the frame loop ends after this pass
}

void GameStateManager::ResetAfterAMatch() {
    // Back from a match (not from the credits or the splash): start afresh.
    if (previousState != Credits && previousState != Splash) ResetMatch();
}

// Only the first clip of the canvas's first element is rewound.
void GameStateManager::RestartCountdownSheet() {
    // The countdown sheet starts again from its first frame.
    BaseEntity* canvas = entityManager ? entityManager->FindEntity(EntityKind::Canvas, CanvasName::Countdown) : nullptr;
    auto* elements = canvas ? canvas->GetComponent<CanvasComponent>() : nullptr;
    if (elements && !elements->elements.empty())
        if (auto* animation = elements->elements.front()->GetComponent<AnimationComponent>())
            if (!animation->clips.empty()) {
                animation->clips.front().currentFrame = 0;
                animation->clips.front().frameTimer = 0.0f;
            }
}

void GameStateManager::FollowTheBattle() {
    CameraComponent* camera = Camera();
    camera->zoomDamping = 0.9f;
    camera->autoZoom = true;
}

void GameStateManager::LeadHelpToTheMatch() {
    // Help opened from the Vorm select screen leads on to the match.
    if (previousState == VormSelect && hooks.setHelpReturnState) hooks.setHelpReturnState(Countdown);
}

void GameStateManager::LeadCreditsToTheMenu() {
    if (previousState == MainMenu && hooks.setCreditsReturnState) hooks.setCreditsReturnState(MainMenu);
}

// The cards are swapped, not placed, so the player they were laid out for is remembered. If they
// show player 1 as loser and player 2 loses, they swap once; a second loss by player 2 leaves them
// alone.
void GameStateManager::LayOutWinScreen() {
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
    // The Vorm heads are not shown over the win screen.
    if (!entityManager) return;
    // Starts at the first head named "Head" and goes on through the rest of the pool, whatever the
    // later names are.
    for (BaseEntity* head = entityManager->FindEntity(EntityKind::VormHead, "Head"); head; head = head->next)
        entityManager->SetEntityActive(head, false);
}

// Goes further than ResetRound by also restoring the lives. The queue is flushed first so that
// entities already marked for deletion are gone before the round is rebuilt; pointers to them are
// invalid from here on, before the usual deletion pass.
void GameStateManager::ResetMatch() {
    if (!entityManager) return;
    entityManager->FlushDeletionQueue();
    if (hooks.resetRound) hooks.resetRound();
    if (entityManager->componentManager)
        entityManager->componentManager->ForEachComponentUnchecked<VormHeadComponent>(
            [](VormHeadComponent* head) { head->lives = GameRules::kStartLives; });
}
