#include "ecs/ecsystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestatemanager.h"
#include "ecs/logger.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "mk.h"
#include "systems/animationsystem.h"

float stepAccumulator = 0.0f;
float frameDt = 0.0f;
float timeScale = 1.0f;

ECSystem::ECSystem(const char* logPath) {
    logger = TRACKED_NEW(Logger, logPath);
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

    // Every system, created and then registered in this order, which is also
    // the update order of every pass. Each system is named right after it is
    // registered; the audio system alone is named before. Systems are added
    // here as they are written, each in its own slot, e.g.
    //     auto* projectile = TRACKED_NEW(ProjectileSystem);
    //     ...
    //     Register(projectile, "Projectile");
    //
    //  0 "Projectile"          ProjectileSystem
    //  1 "Particles"           ParticleSystem
    //  2 "Vorm"                VormSystem
    //  3 "Follow"              FollowSystem
    //  4 "Physics"             PhysicsSystem
    //  5 "Canvas UI"           CanvasUISystem
    //  6 "Collisions"          CollisionSystem
    //  7 "Graphics"            GraphicsSystem
    //  8 "Animations"          AnimationSystem
    //  9 "Camera"              CameraSystem
    // 10 "Audio"               AudioSystem (named before registration)
    // 11 "Background"          BackgroundSystem  -> then the background tiles
    // 12 "Buildings"           BuildingsSystem
    // 13 "Tint"                TintSystem
    // 14 "Input"               InputSystem       -> then the camera and both Vorms
    // 15 "Main Menu"           MainMenuSystem
    // 16 "Vorm Select"         VormSelectMenuSystem
    // 17 "HUD"                 HUDSystem
    // 18 "HelpMenu"            HelpMenuSystem
    // 19 "Power Up"            PowerUpSystem
    // 20 "Tutorial"            TutorialMenuSystem
    // 21 "Options"             OptionsMenuSystem
    // 22 "PauseMenu"           PauseMenuSystem
    // 23 "EndRound"            EndRoundScreenSystem
    // 24 "WinScreen"           WinScreenSystem
    // 25 "CreditsScreen"       CreditsScreenSystem
    // 26 "SplashScreen"        SplashScreenSystem
    // 27 "ConfirmationScreen"  ConfirmationScreenSystem

    // ---- creation slots (0 to 27) ----

    // ---- registration slots ----
    // [0 Projectile] [1 Particles] [2 Vorm] [3 Follow] [4 Physics] [5 Canvas UI]
    // [6 Collisions] [7 Graphics] [8 Animations] [9 Camera] [10 Audio]
    // [11 Background]
    CreateBackgroundTiles();
    // [12 Buildings] [13 Tint]
    // [14 Input]
    entityManager->NewEntity(EntityKind::Camera, "Camera");
    // [Vorms] the first VormSystem in the list creates player 1 (index 0) of
    // type Speed (0) at (-200, 0) rotated 2.3561945, and player 2 (index 1) of
    // type Flip (2) at (200, 0) rotated 5.497787; last argument 3 in both.
    // [15 Main Menu] [16 Vorm Select] [17 HUD] [18 HelpMenu] [19 Power Up]
    // [20 Tutorial] [21 Options] [22 PauseMenu] [23 EndRound] [24 WinScreen]
    // [25 CreditsScreen] [26 SplashScreen] [27 ConfirmationScreen]

    // The game-state machine's overlay, the mouse collider and the countdown.
    CreateTransitionScreen();
    CreateMouse();
    CreateCountdownCanvas();

    // Screens start hidden (their systems made them in Initialize).
    HideStartUpCanvases();

    // ---- start-up deactivation slots, in this order ----
    // HUD, WinScreen, HelpMenu, PauseMenu, CreditsScreen, ConfirmationScreen,
    // EndRound, Physics, Power Up, Background, Buildings, Vorm, Projectile,
    // Particles: systemManager->DeactivateSystem<...>();

    // Random numbers drawn while systems were created came from the unseeded
    // generator; from here on they are seeded from the clock.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void ECSystem::CreateBackgroundTiles() {
    // A 5 x 5 grid of window-sized tiles around the origin.
    const float width = gMKWinMaxX - gMKWinMinX;
    const float height = gMKWinMaxY - gMKWinMinY;
    for (int i = -2; i <= 2; ++i) {
        for (int j = -2; j <= 2; ++j) {
            BaseEntity* tile = entityManager->NewEntity(EntityKind::Background, "BG");
            if (!tile) continue;
            auto* transform = tile->GetComponent<TransformComponent>();
            transform->position = MKVec2{static_cast<float>(i) * width, static_cast<float>(j) * height};
            transform->rotation = 0.0f;
            auto* draw = tile->GetComponent<DrawComponent>();
            // [Graphics] AttachTexture(draw, GetTexture("Background01"), width, height,
            //            colour (1, 1, 1, 1), 1 frame across, 1 down)
            draw->color = Color4{1.0f, 1.0f, 1.0f, 1.0f};
            draw->layer = 10;
        }
    }
}

void ECSystem::CreateTransitionScreen() {
    BaseEntity* overlay = entityManager->NewEntity(EntityKind::ScreenOverlay, "Transition Screen");
    gameStateManager->transitionScreen = overlay;
    // [Graphics] gameStateManager->graphics = the graphics system.
    if (!overlay) return;
    overlay->GetComponent<TransformComponent>()->position = MKVec2{1920.0f, 0.0f};
    auto* draw = overlay->GetComponent<DrawComponent>();
    draw->layer = 1;
    // [Graphics] AttachTexture(draw, GetTexture("Background01"), its size from
    //            ReadPngSize of the texture's file, colour (0, 0, 0, 0), 1 x 1 frames)
    draw->color = Color4{0.0f, 0.0f, 0.0f, 0.0f};
}

void ECSystem::CreateMouse() {
    BaseEntity* mouse = entityManager->NewEntity(EntityKind::Mouse, "MouseEntity");
    if (!mouse) return;
    mouse->GetComponent<CollisionComponent>()->groups.push_back(13);  // the mouse group
    // [Graphics] AttachTexture(draw, GetTexture("MouseCollider"), its size from
    //            ReadPngSize, colour (1, 1, 1, 1), 1 x 1 frames)

    // The collider is never seen.
    if (BaseEntity* found = entityManager->FindEntity(EntityKind::Mouse, "MouseEntity"))
        found->GetComponent<DrawComponent>()->color.a = 0.0f;
}

void ECSystem::CreateCountdownCanvas() {
    BaseEntity* canvas = entityManager->NewEntity(EntityKind::Canvas, "CountDownEntity");
    if (!canvas) return;
    Events::EV_NEW_UI_ELEMENT element{};
    element.canvas = canvas->GetComponent<CanvasComponent>();
    element.position = MKVec2{0.5f, 0.5f};
    element.type = BasicSprite;
    element.name = "EndText";
    element.texture = "Countdown";
    element.text = "";
    element.hoverTexture = "";
    element.clickTexture = "";
    element.onClick = nullptr;
    element.textColor = Color4{1.0f, 1.0f, 1.0f, 1.0f};
    element.columns = 4;
    element.rows = 1;
    eventManager->Emit(element);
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

void ReadPngSize(const char* path, int* width, int* height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!path) return;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return;
    unsigned char header[24];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got != sizeof header || !std::equal(kSignature, kSignature + 8, header)) return;
    // Width and height are the first two big-endian fields of the IHDR chunk.
    auto bigEndian = [&](int at) {
        return static_cast<int>((static_cast<unsigned>(header[at]) << 24) | (header[at + 1] << 16) |
                                (header[at + 2] << 8) | header[at + 3]);
    };
    if (width) *width = bigEndian(16);
    if (height) *height = bigEndian(20);
}

bool OpenGameWindow(bool fullScreen) {
    if (!MKSysInit(nullptr, 1, 1920, 1080, 0, 60, true, nullptr)) return false;
    MKSysSetWindowTitle("V.O.R.M.S.");
    MKToogleFullScreen(fullScreen);
    MKGfxSetBackgroundColor(1.0f, 1.0f, 0.0f);
    MKSysReset();
    return true;
}
