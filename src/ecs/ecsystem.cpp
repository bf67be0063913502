#include "ecs/ecsystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamepaths.h"
#include "ecs/gamestatemanager.h"
#include "ecs/logger.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "ecs/gamerules.h"
#include "mk.h"
#include "systems/animationsystem.h"
#include "systems/audiosystem.h"
#include "systems/backgroundsystem.h"
#include "systems/buildingssystem.h"
#include "systems/camerasystem.h"
#include "systems/canvasuisystem.h"
#include "systems/collisiongroups.h"
#include "systems/collisionsystem.h"
#include "systems/followsystem.h"
#include "systems/graphicssystem.h"
#include "systems/inputsystem.h"
#include "systems/particlesystem.h"
#include "systems/physicssystem.h"
#include "systems/powerupsystem.h"
#include "systems/projectilesystem.h"
#include "systems/tintsystem.h"
#include "systems/vormsystem.h"
#include "systems/confirmationscreensystem.h"
#include "systems/creditsscreensystem.h"
#include "systems/endroundscreensystem.h"
#include "systems/helpmenusystem.h"
#include "systems/hudsystem.h"
#include "systems/mainmenusystem.h"
#include "systems/optionsmenusystem.h"
#include "systems/pausemenusystem.h"
#include "systems/splashscreensystem.h"
#include "systems/tutorialmenusystem.h"
#include "systems/vormselectmenusystem.h"
#include "systems/winscreensystem.h"
#include "systems/animationsystem.h"

float stepAccumulator = 0.0f;
float frameDt = 0.0f;
float timeScale = 1.0f;

ECSystem::ECSystem(const char* logPath, const char* fallbackLogPath) {
    logger = TRACKED_NEW(Logger, logPath, fallbackLogPath);
    eventManager = TRACKED_NEW(EventManager);
    systemManager = TRACKED_NEW(SystemManager, logger);
    entityManager = TRACKED_NEW(EntityManager);
    gameStateManager = TRACKED_NEW(GameStateManager, entityManager, systemManager, eventManager, &running);
    running = true;
}

ECSystem::~ECSystem() { Shutdown(); }

void ECSystem::ConnectManagers() {
    systemManager->eventManager = eventManager;
    systemManager->entityManager = entityManager;
}

template <typename T>
T* ECSystem::Register(T* system, const char* systemName) {
    systemManager->AddSystem(system);
    if (system) system->name = systemName;  // after AddSystem: Initialize still sees "Unknown"
    return system;
}

void ECSystem::Initialize() {
    ConnectManagers();

    // Every system is created first and then registered in this order, which
    // is also the update order of every pass. Each is named right after it is
    // registered (its Initialize still sees "Unknown"); the audio system alone
    // is named before. The state machine finds them by these names.
    auto* graphics = TRACKED_NEW(GraphicsSystem);
    auto* projectiles = TRACKED_NEW(ProjectileSystem, graphics);
    auto* particles = TRACKED_NEW(ParticleSystem, graphics);
    auto* vorms = TRACKED_NEW(VormSystem, graphics);
    auto* follow = TRACKED_NEW(FollowSystem);
    auto* physics = TRACKED_NEW(PhysicsSystem);
    auto* canvasUI = TRACKED_NEW(CanvasUISystem, graphics);
    auto* collisions = TRACKED_NEW(CollisionSystem);
    auto* animations = TRACKED_NEW(AnimationSystem);
    auto* background = TRACKED_NEW(BackgroundSystem);
    auto* tint = TRACKED_NEW(TintSystem);
    auto* input = TRACKED_NEW(InputSystem);
    auto* camera = TRACKED_NEW(CameraSystem, graphics);
    // The audio system opens its sound systems and starts the menu music here.
    auto* audio = TRACKED_NEW(AudioSystem);
    if (audio) audio->name = "Audio";
    auto* buildings = TRACKED_NEW(BuildingsSystem, graphics);
    auto* powerUp = TRACKED_NEW(PowerUpSystem, graphics);
    auto* mainMenu = TRACKED_NEW(MainMenuSystem);
    auto* vormSelect = TRACKED_NEW(VormSelectMenuSystem);
    auto* hud = TRACKED_NEW(HUDSystem);
    auto* help = TRACKED_NEW(HelpMenuSystem);
    auto* tutorial = TRACKED_NEW(TutorialMenuSystem);
    auto* options = TRACKED_NEW(OptionsMenuSystem);
    auto* pause = TRACKED_NEW(PauseMenuSystem);
    auto* endRound = TRACKED_NEW(EndRoundScreenSystem);
    auto* winScreen = TRACKED_NEW(WinScreenSystem);
    auto* credits = TRACKED_NEW(CreditsScreenSystem, graphics);
    auto* splash = TRACKED_NEW(SplashScreenSystem, graphics);
    auto* confirmation = TRACKED_NEW(ConfirmationScreenSystem);

    Register(projectiles, "Projectile");  // 0
    Register(particles, "Particles");  // 1
    Register(vorms, "Vorm");            // 2
    Register(follow, "Follow");         // 3
    Register(physics, "Physics");       // 4
    Register(canvasUI, "Canvas UI");    // 5
    Register(collisions, "Collisions");  // 6
    Register(graphics, "Graphics");     // 7
    Register(animations, "Animations");  // 8
    Register(camera, "Camera");          // 9
    systemManager->AddSystem(audio);      // 10, named before registration
    Register(background, "Background");  // 11
    CreateBackgroundTiles();
    Register(buildings, "Buildings");  // 12
    Register(tint, "Tint");    // 13
    Register(input, "Input");  // 14
    entityManager->NewEntity(EntityKind::Camera, "Camera");
    // Both Vorms, made by the first Vorm system in the list: player 1 (index
    // 0) of type Speed at (-200, 0) rotated 3pi/4 and player 2 (index 1) of
    // type Flip at (200, 0) rotated 7pi/4, each with 3 lives.
    if (auto* firstVorms = systemManager->GetSystem<VormSystem>()) {
        firstVorms->CreateVorm(-200.0f, 0.0f, 2.3561945f, VormType::Speed, 0, 3);
        firstVorms->CreateVorm(200.0f, 0.0f, 5.497787f, VormType::Flip, 1, 3);
    }
    Register(mainMenu, "Main Menu");     // 15
    Register(vormSelect, "Vorm Select");  // 16
    Register(hud, "HUD");                 // 17
    Register(help, "HelpMenu");           // 18
    Register(powerUp, "Power Up");        // 19
    Register(tutorial, "Tutorial");       // 20
    Register(options, "Options");         // 21
    Register(pause, "PauseMenu");         // 22
    Register(endRound, "EndRound");       // 23
    Register(winScreen, "WinScreen");     // 24
    Register(credits, "CreditsScreen");   // 25
    Register(splash, "SplashScreen");     // 26
    Register(confirmation, "ConfirmationScreen");  // 27

    // Where the help and credits screens lead when left, and the loser the
    // win screen's pictures are laid out for. A system that could not be
    // created was skipped; its hooks stay empty, so its steps are skipped too.
    if (help) gameStateManager->hooks.setHelpReturnState = [help](int state) { help->returnState = state; };
    if (credits)
        gameStateManager->hooks.setCreditsReturnState = [credits](int state) { credits->returnState = state; };
    if (winScreen) {
        gameStateManager->hooks.shownLosingPlayer = [winScreen] { return winScreen->shownLosingPlayer; };
        gameStateManager->hooks.setShownLosingPlayer = [winScreen](int player) {
            winScreen->shownLosingPlayer = player;
        };
    }
    // Round resets and the match's loser come from the Vorm system.
    if (auto* namedVorms = systemManager->GetSystem<VormSystem>("Vorm")) {
        gameStateManager->hooks.resetRound = [namedVorms] { namedVorms->ResetRound(); };
        gameStateManager->hooks.losingPlayer = [namedVorms] { return namedVorms->losingPlayer; };
    }

    // The game-state machine's overlay, the mouse collider and the countdown.
    gameStateManager->graphics = graphics;
    CreateTransitionScreen();
    CreateMouse();
    CreateCountdownCanvas();

    // Screens start hidden (their systems made them in Initialize).
    HideStartUpCanvases();

    // Systems that wait for their game state, switched off in this order
    // (names not registered are skipped).
    static const char* const kStartOff[] = {
        "HUD",        "WinScreen", "HelpMenu", "PauseMenu", "CreditsScreen", "ConfirmationScreen", "EndRound",
        "Physics",    "Power Up",  "Background", "Buildings", "Vorm",      "Projectile",         "Particles",
    };
    for (const char* name : kStartOff) {
        if (BaseSystem* system = systemManager->GetSystem(name)) {
            system->active = false;
            system->OnDeactivate();
        }
    }

    // Random numbers drawn while systems were created came from the unseeded
    // generator; from here on they are seeded from the clock.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

// Gives the draw component the catalogue picture `key` at its pixel size.
static void AttachPicture(GraphicsSystem* graphics, DrawComponent* draw, const char* key, float r, float g, float b,
                          float a) {
    MKGfxTexture* texture = graphics ? graphics->GetTexture(key) : nullptr;
    const int width = texture ? texture->width : 0, height = texture ? texture->height : 0;
    if (!draw) return;
    if (graphics) graphics->AttachTexture(draw, texture, static_cast<float>(width), static_cast<float>(height), r, g, b, a, 1, 1);
    draw->color = Color4{r, g, b, a};
}

void ECSystem::CreateBackgroundTiles() {
    // A 5 x 5 grid of window-sized tiles around the origin.
    const float width = gMKWinMaxX - gMKWinMinX;
    const float height = gMKWinMaxY - gMKWinMinY;
    auto* graphics = systemManager->GetSystem<GraphicsSystem>();
    for (int i = -2; i <= 2; ++i) {
        for (int j = -2; j <= 2; ++j) {
            BaseEntity* tile = entityManager->NewEntity(EntityKind::Background, "BG");
            if (!tile) continue;
            // Components are checked: one whose allocation failed is missing.
            if (auto* transform = tile->GetComponent<TransformComponent>()) {
                transform->position = MKVec2{static_cast<float>(i) * width, static_cast<float>(j) * height};
                transform->rotation = 0.0f;
            }
            auto* draw = tile->GetComponent<DrawComponent>();
            if (!draw) continue;
            if (graphics)
                graphics->AttachTexture(draw, graphics->GetTexture("Background01"), width, height, 1.0f, 1.0f, 1.0f,
                                        1.0f, 1, 1);
            draw->color = Color4{1.0f, 1.0f, 1.0f, 1.0f};
            draw->layer = 10;
        }
    }
}

void ECSystem::CreateTransitionScreen() {
    BaseEntity* overlay = entityManager->NewEntity(EntityKind::ScreenOverlay, "Transition Screen");
    gameStateManager->transitionScreen = overlay;
    if (!overlay) return;
    if (auto* transform = overlay->GetComponent<TransformComponent>()) transform->position = MKVec2{1920.0f, 0.0f};
    auto* draw = overlay->GetComponent<DrawComponent>();
    if (!draw) return;
    draw->layer = 1;
    // Black and fully transparent until a wipe runs.
    AttachPicture(gameStateManager->graphics, draw, "Background01", 0.0f, 0.0f, 0.0f, 0.0f);
}

void ECSystem::CreateMouse() {
    BaseEntity* mouse = entityManager->NewEntity(EntityKind::Mouse, "MouseEntity");
    if (!mouse) return;
    if (auto* collision = mouse->GetComponent<CollisionComponent>()) collision->groups.push_back(CollisionGroup::Mouse);
    // The hit box is the size of the collider picture.
    AttachPicture(systemManager->GetSystem<GraphicsSystem>(), mouse->GetComponent<DrawComponent>(), "MouseCollider",
                  1.0f, 1.0f, 1.0f, 1.0f);

    // The collider is never seen.
    BaseEntity* found = entityManager->FindEntity(EntityKind::Mouse, "MouseEntity");
    if (auto* draw = found ? found->GetComponent<DrawComponent>() : nullptr) draw->color.a = 0.0f;
}

void ECSystem::CreateCountdownCanvas() {
    // "3", "2", "1", "GO" on one sheet of four frames, in the middle of the window.
    static const ScreenElement kCountdown[] = {
        {BasicSprite, "EndText", "Countdown", {0.5f, 0.5f}, "", nullptr, "", "", Color4{1.0f, 1.0f, 1.0f, 1.0f}, 4, 1},
    };
    BuildScreen(entityManager, eventManager, "CountDownEntity", kCountdown, 1);
}

void ECSystem::HideStartUpCanvases() {
    static const char* const kHidden[] = {
        "CountDownEntity", "Main Menu UI",   "Vorm Select UI", "Heads Up Display",  "WinScreenEntity",
        "PauseMenuEntity", "EndRoundEntity", "Tutorial UI",    "OptionsMenuEntity",
    };
    for (const char* name : kHidden)
        entityManager->SetEntityActive(entityManager->FindEntity(EntityKind::Canvas, name), false);
}

bool RunsOnRealTime(const BaseSystem* system) {
    return dynamic_cast<const AnimationSystem*>(system) != nullptr;
}

void ECSystem::Update() {
    // A negative remainder of the previous call is dropped, not carried.
    if (stepAccumulator <= 0.0f) stepAccumulator = static_cast<float>(MKFrameRateControllerGetFrameTime());
    do {
        RunPass();
    } while (stepAccumulator > 0.0f && running);
}

void ECSystem::RunPass() {
    MKSysFrameStart();
    MKInputUpdate();
    frameDt = std::min(stepAccumulator, kFixedStep);

    // The state machine runs first, so what it switches takes effect in this pass.
    gameStateManager->Update();

    // `active` is read when each system's turn comes, and the list is indexed
    // afresh each time, so a system switched on or off by an earlier one in
    // this pass is updated or skipped accordingly.
    for (std::size_t i = 0; i < systemManager->systems.size(); ++i) {
        BaseSystem* system = systemManager->systems[i];
        if (!system->active) continue;
        system->Update(RunsOnRealTime(system) ? frameDt : timeScale * frameDt);
    }

    entityManager->FlushDeletionQueue();
    stepAccumulator -= kFixedStep;
    MKSysFrameEnd();

    // A window closed from outside ends the game like the Quit state does.
    if (!MKSysDoesWindowExist()) running = false;
}

void ECSystem::Shutdown() {
    if (logger) {
        logger->Close();
        delete logger;
        logger = nullptr;
        if (systemManager) systemManager->logger = nullptr;
    }
    delete systemManager;  // its systems, from the last registered to the first
    systemManager = nullptr;
    delete eventManager;
    eventManager = nullptr;
    delete gameStateManager;
    gameStateManager = nullptr;
    delete entityManager;  // every entity, then the component manager
    entityManager = nullptr;
}

bool OpenGameWindow(bool fullScreen) {
    if (!MKSysInit(nullptr, 1, GameRules::kWindowWidth, GameRules::kWindowHeight, 0, GameRules::kFramesPerSecond, true,
                   nullptr))
        return false;
    MKSysSetWindowTitle("V.O.R.M.S.");
    MKSysSetWindowIcon(ResourcePath("../Resources/Icons/vorms-128.png").c_str());
    MKToogleFullScreen(fullScreen);
    MKGfxSetBackgroundColor(1.0f, 1.0f, 0.0f);
    MKSysReset();
    return true;
}
