#include "ecs/ecsystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>
#include <ctime>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamenames.h"
#include "ecs/gamepaths.h"
#include "ecs/gamestatemanager.h"
#include "ecs/logger.h"
#include "ecs/screens.h"
#include "ecs/systemmaker.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "ecs/gamerules.h"
#include "mk.h"
#include "net/netplay.h"
#include "systems/animationsystem.h"
#include "systems/audiosystem.h"
#include "systems/backgroundsystem.h"
#include "systems/buildingssystem.h"
#include "systems/camerasystem.h"
#include "systems/canvasuisystem.h"
#include "systems/collisiongroups.h"
#include "systems/collisionsystem.h"
#include "systems/followsystem.h"
#include "systems/gamerandom.h"
#include "systems/graphicssystem.h"
#include "systems/inputsystem.h"
#include "systems/particlesystem.h"
#include "systems/physicssystem.h"
#include "systems/powerupsystem.h"
#include "systems/projectilesystem.h"
#include "systems/tintsystem.h"
#include "systems/vormsystem.h"
#include "systems/creditsscreensystem.h"
#include "systems/helpmenusystem.h"
#include "systems/hudsystem.h"
#include "systems/tutorialmenusystem.h"
#include "systems/winscreensystem.h"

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

namespace {

// One system of the start-up: its name, how it is made (null: by its
// screen's record), and what start-up does right after registering it.
struct SystemEntry {
    const char* name;
    SystemMaker make;
    void (ECSystem::*then)();
};

// The record of the screen whose own system is `name`; null for none.
const Screen* ScreenMaking(const char* name) {
    for (const Screen& screen : Screens())
        if (screen.make && !screen.systems.empty() && std::strcmp(screen.systems.front(), name) == 0) return &screen;
    return nullptr;
}

}  // namespace

void ECSystem::Initialize() {
    ConnectManagers();

    // In registration order, which is also the update order of every pass,
    // followed by the screens' own systems this list does not name, in the
    // order of the screens' records. The state machine finds the systems by
    // these names.
    static const SystemEntry kSystems[] = {
        {SystemName::Projectile, MakeDrawingSystem<ProjectileSystem>, nullptr},
        {SystemName::Particles, MakeDrawingSystem<ParticleSystem>, nullptr},
        {SystemName::Vorm, MakeDrawingSystem<VormSystem>, nullptr},
        {SystemName::Follow, MakeSystem<FollowSystem>, nullptr},
        {SystemName::Physics, MakeSystem<PhysicsSystem>, nullptr},
        {SystemName::CanvasUI, MakeDrawingSystem<CanvasUISystem>, nullptr},
        {SystemName::Collisions, MakeSystem<CollisionSystem>, nullptr},
        {SystemName::Graphics, [](GraphicsSystem* graphics) -> BaseSystem* { return graphics; }, nullptr},
        {SystemName::Animations, MakeSystem<AnimationSystem>, nullptr},
        {SystemName::Camera, MakeDrawingSystem<CameraSystem>, nullptr},
        // Opens its sound systems and starts the menu music; the one system that
        // has its name before its Initialize.
        {SystemName::Audio,
         [](GraphicsSystem*) -> BaseSystem* {
             auto* audio = TRACKED_NEW(AudioSystem);
             if (audio) audio->name = SystemName::Audio;
             return audio;
         },
         nullptr},
        {SystemName::Background, MakeSystem<BackgroundSystem>, &ECSystem::CreateBackgroundTiles},
        {SystemName::Buildings, MakeDrawingSystem<BuildingsSystem>, nullptr},
        {SystemName::Tint, MakeSystem<TintSystem>, nullptr},
        {SystemName::Input, MakeSystem<InputSystem>, &ECSystem::CreateCameraAndVorms},
        {SystemName::MainMenu, nullptr, nullptr},
        {SystemName::VormSelect, nullptr, nullptr},
        {SystemName::HUD, MakeSystem<HUDSystem>, nullptr},
        {SystemName::HelpMenu, nullptr, nullptr},
        {SystemName::PowerUp, MakeDrawingSystem<PowerUpSystem>, nullptr},
        {SystemName::Tutorial, MakeSystem<TutorialMenuSystem>, nullptr},
        {SystemName::Options, nullptr, nullptr},
        {SystemName::PauseMenu, nullptr, nullptr},
        {SystemName::EndRound, nullptr, nullptr},
        {SystemName::WinScreen, nullptr, nullptr},
        {SystemName::CreditsScreen, nullptr, nullptr},
        {SystemName::SplashScreen, nullptr, nullptr},
        {SystemName::ConfirmationScreen, nullptr, nullptr},
    };
    std::vector<SystemEntry> entries;
    for (const SystemEntry& entry : kSystems) {
        SystemEntry row = entry;
        if (!row.make) {
            const Screen* screen = ScreenMaking(entry.name);
            if (!screen) {
                logger->Log("No screen makes the system %s", entry.name);
                continue;
            }
            row.make = screen->make;
        }
        entries.push_back(row);
    }
    for (const Screen& screen : Screens()) {
        if (!screen.make || screen.systems.empty()) continue;
        const char* name = screen.systems.front();
        const bool listed = std::any_of(std::begin(kSystems), std::end(kSystems), [name](const SystemEntry& entry) {
            return std::strcmp(entry.name, name) == 0;
        });
        if (!listed) entries.push_back({name, screen.make, nullptr});
    }

    // Every system is created before the first is registered: the audio
    // system's constructor starts the menu music, which so plays while the
    // graphics system's registration loads the picture catalogue. Each system
    // is named right after it is registered (its Initialize still sees
    // "Unknown"). One that could not be created is reported and skipped.
    auto* graphics = TRACKED_NEW(GraphicsSystem);
    std::vector<BaseSystem*> made;
    for (const SystemEntry& entry : entries) made.push_back(entry.make(graphics));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        systemManager->AddSystem(made[i]);
        if (made[i]) made[i]->name = entries[i].name;
        // Through a local copy: GCC's bounds check misreads a member-function
        // pointer called straight out of an indexed array.
        const auto then = entries[i].then;
        if (then) (this->*then)();
    }

    // Where the help and credits screens lead when left, and the loser the
    // win screen's pictures are laid out for. A system that could not be
    // created was skipped; its hooks stay empty, so its steps are skipped too.
    GameStateHooks& hooks = gameStateManager->hooks;
    if (auto* help = systemManager->GetSystem<HelpMenuSystem>())
        hooks.setHelpReturnState = [help](int state) { help->returnState = state; };
    if (auto* credits = systemManager->GetSystem<CreditsScreenSystem>())
        hooks.setCreditsReturnState = [credits](int state) { credits->returnState = state; };
    if (auto* winScreen = systemManager->GetSystem<WinScreenSystem>()) {
        hooks.shownLosingPlayer = [winScreen] { return winScreen->shownLosingPlayer; };
        hooks.setShownLosingPlayer = [winScreen](int player) { winScreen->shownLosingPlayer = player; };
    }
    // Round resets and the match's loser come from the Vorm system.
    if (auto* vorms = systemManager->GetSystem<VormSystem>(SystemName::Vorm)) {
        hooks.resetRound = [vorms] { vorms->ResetRound(); };
        hooks.losingPlayer = [vorms] { return vorms->losingPlayer; };
    }

    // The game-state machine's overlay, the mouse collider and the countdown.
    gameStateManager->graphics = graphics;
    CreateTransitionScreen();
    CreateMouse();
    CreateCountdownCanvas();

    // Every screen but the splash waits for its state: canvases hidden, and
    // the systems of the screens that need them no sooner switched off.
    for (const Screen& screen : Screens()) {
        if (screen.hiddenAtStart)
            for (const char* name : screen.canvases)
                entityManager->SetEntityActive(entityManager->FindEntity(EntityKind::Canvas, name), false);
    }
    for (const Screen& screen : Screens()) {
        if (!screen.offAtStart) continue;
        for (const char* name : screen.systems) {
            if (BaseSystem* system = systemManager->GetSystem(name)) {
                system->active = false;
                system->OnDeactivate();
            }
        }
    }

    // Random numbers drawn while systems were created came from the unseeded
    // generator; from here on they are seeded from the clock.
    GameSeed::SeedFromClock(static_cast<unsigned>(std::time(nullptr)));
}

void ECSystem::CreateCameraAndVorms() {
    entityManager->NewEntity(EntityKind::Camera, "Camera");
    // Both Vorms, made by the first Vorm system in the list: player 1 (index
    // 0) of type Speed at (-200, 0) rotated 3pi/4 and player 2 (index 1) of
    // type Flip at (200, 0) rotated 7pi/4, each with 3 lives.
    if (auto* vorms = systemManager->GetSystem<VormSystem>()) {
        using namespace GameRules;
        vorms->CreateVorm(kStartX[0], kStartY, kStartRotation[0], VormType::Speed, 0, kStartLives);
        vorms->CreateVorm(kStartX[1], kStartY, kStartRotation[1], VormType::Flip, 1, kStartLives);
    }
}

// Gives the draw component the catalogue picture `key` at the size the art
// draws it (so the mouse's hit box never depends on a file).
static void AttachPicture(GraphicsSystem* graphics, DrawComponent* draw, const char* key, float r, float g, float b,
                          float a) {
    if (!draw) return;
    if (graphics) graphics->AttachTextureByKey(draw, key, r, g, b, a, 1, 1);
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
    if (auto* transform = overlay->GetComponent<TransformComponent>())
        transform->position = MKVec2{GameRules::kTileWidth, 0.0f};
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
    BuildScreen(entityManager, eventManager, CanvasName::Countdown, kCountdown, 1);
}

bool RunsOnRealTime(const BaseSystem* system) { return system->onRealTime; }

void ECSystem::Update(const PassOptions& options) {
    // A network match runs its own frames, on the network's fixed step.
    if (NetPlay::Frame(*this, options)) return;
    // A negative remainder of the previous call is dropped, not carried.
    if (stepAccumulator <= 0.0f) stepAccumulator = static_cast<float>(MKFrameRateControllerGetFrameTime());
    do {
        RunPass(std::min(stepAccumulator, kFixedStep), options);
        stepAccumulator -= kFixedStep;
    } while (stepAccumulator > 0.0f && running);
}

void ECSystem::RunPass(float dt, const PassOptions& options) {
    if (options.frame) MKSysFrameStart();
    MKInputUpdate();
    frameDt = dt;
    ++passes;

    // The state machine runs first, so what it switches takes effect in this pass.
    gameStateManager->Update();

    // `active` is read when each system's turn comes, and the list is indexed
    // afresh each time, so a system switched on or off by an earlier one in
    // this pass is updated or skipped accordingly.
    for (std::size_t i = 0; i < systemManager->systems.size(); ++i) {
        BaseSystem* system = systemManager->systems[i];
        if (!system->active || (!options.draw && system->draws)) continue;
        const float systemDt = system->onRealTime ? frameDt : timeScale * frameDt;
        if (!options.systemTimed) {
            system->Update(systemDt);
            continue;
        }
        const char* name = system->name;  // a literal: still valid if the system goes during its Update
        const auto start = std::chrono::steady_clock::now();
        system->Update(systemDt);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        options.systemTimed(name, took.count());
    }

    entityManager->FlushDeletionQueue();
    if (options.beforePresent) options.beforePresent();
    if (options.frame) MKSysFrameEnd();

    // A window closed from outside ends the game like the Quit state does.
    if (!MKSysDoesWindowExist()) running = false;
}

void ECSystem::Shutdown() {
    NetPlay::Shutdown();  // a friend still connected hears that the game closed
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
