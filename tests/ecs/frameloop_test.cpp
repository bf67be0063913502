// The frame loop on the kit's test clock (needs a window: run under Xvfb),
// and a whole start-up and shutdown of the game object.

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <typeindex>
#include <vector>

#include "components/components.h"
#include "ecs/ecsystem.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "ecs/gamenames.h"
#include "ecs/gamestatemanager.h"
#include "ecs/screens.h"
#include "ecs/systemmanager.h"
#include "ecs/trackedalloc.h"
#include "ecstesthelpers.h"
#include "mk.h"
#include "recordingbackend.h"
#include "systems/animationsystem.h"
#include "testwindow.h"

namespace {

using Journal = std::vector<std::string>;
using Strings = std::vector<std::string>;

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenTestWindow()) << "no window: run under xvfb-run";
        MKSysReset();  // the last frame time is 1/60 s again
        stepAccumulator = 0.0f;
        timeScale = 1.0f;
        game = TRACKED_NEW(ECSystem, LogPath().c_str());
        game->ConnectManagers();
    }
    void TearDown() override {
        delete game;
        timeScale = 1.0f;
    }

    // One log file per test: ctest runs tests as parallel processes.
    static std::string LogPath() {
        return ::testing::TempDir() + "frameloop_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               ".txt";
    }
    JournalSystem* Add(const char* tag) {
        JournalSystem* system = TRACKED_NEW(JournalSystem, &journal, tag);
        game->systemManager->AddSystem(system);
        return system;
    }
    int Passes(const JournalSystem* system) const { return static_cast<int>(system->dts.size()); }

    Journal journal;
    ECSystem* game = nullptr;
};

TEST_F(FrameLoop, SteadyFramesRunOnePassEachWithTheFrameTime) {
    JournalSystem* system = Add("s");
    for (int i = 0; i < 3; ++i) game->Update();
    ASSERT_EQ(Passes(system), 3);
    for (float dt : system->dts) EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
    EXPECT_TRUE(game->running);
}

TEST_F(FrameLoop, AHitchIsCaughtUpInStepsOfAtMostOneFortyFifth) {
    JournalSystem* system = Add("s");
    PlatSetNextFrameTime(0.05);  // the next frame takes 50 ms
    game->Update();
    ASSERT_EQ(Passes(system), 1);
    EXPECT_FLOAT_EQ(system->dts[0], 1.0f / 60.0f);

    game->Update();  // owes 0.05 s
    ASSERT_EQ(Passes(system), 4);
    EXPECT_FLOAT_EQ(system->dts[1], 0.022222223f);
    EXPECT_FLOAT_EQ(system->dts[2], 0.022222223f);
    EXPECT_NEAR(system->dts[3], 0.0055556f, 1e-6f);
    EXPECT_FLOAT_EQ(frameDt, system->dts[3]);

    game->Update();  // the leftover is dropped, not carried
    ASSERT_EQ(Passes(system), 5);
    EXPECT_FLOAT_EQ(system->dts[4], 1.0f / 60.0f);
}

// Records the dt the frame loop hands the animation system.
class RecordingAnimationSystem : public AnimationSystem {
public:
    void Update(float dt) override { dts.push_back(dt); }
    std::vector<float> dts;
};

TEST_F(FrameLoop, TimeScaleZeroStopsEveryClockButTheAnimations) {
    JournalSystem* system = Add("s");
    auto* animation = TRACKED_NEW(RecordingAnimationSystem);
    game->systemManager->AddSystem(animation);
    timeScale = 0.0f;
    game->Update();
    timeScale = 0.5f;
    game->Update();
    EXPECT_EQ(system->dts, (std::vector<float>{0.0f, 0.5f / 60.0f}));
    EXPECT_EQ(animation->dts, (std::vector<float>{1.0f / 60.0f, 1.0f / 60.0f}));
    EXPECT_FLOAT_EQ(frameDt, 1.0f / 60.0f);
}

TEST_F(FrameLoop, SystemsSwitchedByAnEarlierSystemTakeEffectInTheSamePass) {
    JournalSystem* first = Add("a");
    JournalSystem* woken = Add("b");
    JournalSystem* stopped = Add("c");
    woken->active = false;
    first->onUpdate = [&] {
        woken->active = true;
        stopped->active = false;
    };
    journal.clear();
    game->Update();
    EXPECT_EQ(journal, (Journal{"a:update", "b:update"}));
}

TEST_F(FrameLoop, EntitiesMarkedDuringAPassAreDestroyedAtItsEnd) {
    EntityManager* entities = game->entityManager;
    BaseEntity* doomed = entities->NewEntity(EntityKind::Projectile, "Moon");
    JournalSystem* marker = Add("m");
    JournalSystem* later = Add("l");
    marker->onUpdate = [&] {
        entities->MarkForDeletion(doomed);
        entities->MarkForDeletion(doomed);
    };
    bool laterSawItInactive = false;
    later->onUpdate = [&] {
        BaseEntity* found = entities->FindEntity(EntityKind::Projectile, "Moon");
        laterSawItInactive = found == doomed && !found->active;
        marker->onUpdate = nullptr;
    };
    game->Update();
    EXPECT_TRUE(laterSawItInactive);
    EXPECT_EQ(entities->FindEntity(EntityKind::Projectile, "Moon"), nullptr);
    EXPECT_TRUE(entities->deletionQueue.empty());
}

TEST_F(FrameLoop, StoppingFinishesThePassAndRunsNoMore) {
    JournalSystem* quitter = Add("q");
    JournalSystem* after = Add("after");
    BaseEntity* doomed = game->entityManager->NewEntity(EntityKind::Particle, "spark");
    PlatSetNextFrameTime(0.05);
    game->Update();

    quitter->onUpdate = [&] {
        *game->gameStateManager->running = false;  // what entering Quit does
        game->entityManager->MarkForDeletion(doomed);
    };
    const std::uint32_t framesBefore = MKFrameRateControllerGetFrameCount();
    game->Update();  // three passes owed; the first one stops the loop

    EXPECT_FALSE(game->running);
    EXPECT_EQ(Passes(quitter), 2);
    EXPECT_EQ(Passes(after), 2);  // the stopping pass still ran every system
    EXPECT_EQ(game->entityManager->FindEntity(EntityKind::Particle, "spark"), nullptr);
    EXPECT_EQ(MKFrameRateControllerGetFrameCount(), framesBefore + 1);  // and was presented
}

// Closing the window from outside cannot be undone in this process, so it is
// checked in a child process.
TEST_F(FrameLoop, AClosedWindowStopsTheGameAfterThePass) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            JournalSystem* system = Add("s");
            PlatSetNextFrameTime(0.05);
            game->Update();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            game->Update();  // three passes owed; the window goes in the first
            const bool ok = !game->running && Passes(system) == 2;
            _exit(ok ? 0 : 1);  // skip exit-time leak checks: the game is left as it is
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameLoop, StartUpBuildsTheFirstEntitiesAndShutdownReleasesEverything) {
    delete game;  // a fresh, fully started game instead of the bare one
    const std::size_t before = TrackedBlockCount();
    game = TRACKED_NEW(ECSystem, LogPath().c_str());
    game->Initialize();

    EntityManager* entities = game->entityManager;
    int tiles = 0;
    for (BaseEntity* e = entities->Head(EntityKind::Background); e; e = e->next)
        if (std::string(e->name) == "BG") ++tiles;
    EXPECT_EQ(tiles, 25);
    EXPECT_NE(entities->FindEntity(EntityKind::Camera, "Camera"), nullptr);
    BaseEntity* overlay = entities->FindEntity(EntityKind::ScreenOverlay, "Transition Screen");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(game->gameStateManager->transitionScreen, overlay);
    BaseEntity* mouse = entities->FindEntity(EntityKind::Mouse, "MouseEntity");
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->GetComponent<CollisionComponent>()->groups, std::vector<std::uint32_t>{13});
    EXPECT_EQ(mouse->GetComponent<DrawComponent>()->color.a, 0.0f);
    BaseEntity* countdown = entities->FindEntity(EntityKind::Canvas, "CountDownEntity");
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->active);
    EXPECT_EQ(currentState, Splash);

    for (int i = 0; i < 3; ++i) game->Update();
    EXPECT_TRUE(game->running);
    game->Shutdown();
    delete game;
    game = nullptr;
    EXPECT_EQ(TrackedBlockCount(), before);
}

// The start-up the state machine and the screens rely on: the systems in
// update order, which of them wait switched off for their state, which
// screens start hidden, and who hears collisions and clicks first.
TEST_F(FrameLoop, StartUpRegistersSwitchesOffHidesAndSubscribesInItsOrder) {
    delete game;
    game = TRACKED_NEW(ECSystem, LogPath().c_str());
    game->Initialize();

    Strings names, off;
    for (BaseSystem* system : game->systemManager->systems) {
        names.push_back(system->name);
        if (!system->active) off.push_back(system->name);
    }
    EXPECT_EQ(names, (Strings{"Projectile",  "Particles",     "Vorm",         "Follow",
                              "Physics",     "Canvas UI",     "Collisions",   "Graphics",
                              "Animations",  "Camera",        "Audio",        "Background",
                              "Buildings",   "Tint",          "Input",        "Main Menu",
                              "Vorm Select", "HUD",           "HelpMenu",     "Power Up",
                              "Tutorial",    "Options",       "PauseMenu",    "EndRound",
                              "WinScreen",   "CreditsScreen", "SplashScreen", "ConfirmationScreen",
                              "Network Menu"}));
    EXPECT_EQ(off, (Strings{"Projectile", "Particles", "Vorm", "Physics", "Background", "Buildings", "HUD", "HelpMenu",
                            "Power Up", "PauseMenu", "EndRound", "WinScreen", "CreditsScreen", "ConfirmationScreen",
                            "Network Menu"}));

    Strings shown, hidden;
    for (BaseEntity* canvas = game->entityManager->Head(EntityKind::Canvas); canvas; canvas = canvas->next)
        (canvas->active ? shown : hidden).push_back(canvas->name);
    // Start-up hides the screens that wait for their state; the help, credits
    // and confirmation screens hide themselves. Only the splash is up.
    EXPECT_EQ(hidden,
              (Strings{"Main Menu UI", "Vorm Select UI", "Heads Up Display", "HelpMenuEntity", "Tutorial UI",
                       "OptionsMenuEntity", "PauseMenuEntity", "EndRoundEntity", "WinScreenEntity", "CreditsMenuEntity",
                       "ConfirmationScreen", "Network UI", "Host UI", "Join UI", "CountDownEntity"}));
    EXPECT_EQ(shown, (Strings{"SplashScreenGUI"}));

    auto listeners = [this](std::type_index channel) {
        Strings owners;
        for (BaseEventListener* listener : game->eventManager->channels[channel].listeners)
            owners.push_back(listener && listener->system ? listener->system->name : "?");
        return owners;
    };
    EXPECT_EQ(listeners(typeid(Events::EV_PLAYER_COLLISION)),
              (Strings{"Projectile", "Particles", "Vorm", "Follow", "Physics", "Canvas UI", "Animations", "Camera",
                       "Audio", "Buildings", "Tint", "Power Up"}));
    EXPECT_EQ(listeners(typeid(Events::EV_MOUSE_ONCLICK)), (Strings{"HelpMenu", "CreditsScreen", "SplashScreen"}));
}

// Every name a screen's record gives is one start-up made: a misspelt or
// forgotten name would make the state machine skip it without a word.
TEST_F(FrameLoop, EveryNameInTheScreensRecordsIsMadeByStartUp) {
    delete game;
    game = TRACKED_NEW(ECSystem, LogPath().c_str());
    game->Initialize();
    EntityManager& entities = *game->entityManager;
    auto system = [this](const char* name) { return game->systemManager->GetSystem(name) != nullptr; };
    // Hidden when the win screen is left, though no screen builds it.
    auto canvas = [&entities](const char* name) {
        return std::string(name) == CanvasName::Background || entities.FindEntity(EntityKind::Canvas, name);
    };
    auto button = [&entities](const char* name) { return entities.FindEntity(EntityKind::CanvasButton, name); };

    for (const Screen& screen : Screens()) {
        SCOPED_TRACE(screen.scriptName);
        for (const StateSwitch* row : {&screen.leave, &screen.enter}) {
            for (const auto* names : {&screen.systems, &row->systemsOff, &row->systemsOn})
                for (const char* name : *names) EXPECT_TRUE(system(name)) << "no system " << name;
            for (const auto* names : {&screen.canvases, &row->canvasesHidden, &row->canvasesShown})
                for (const char* name : *names) EXPECT_TRUE(canvas(name)) << "no canvas " << name;
            if (row->hideCanvasesFrom) {
                EXPECT_TRUE(canvas(row->hideCanvasesFrom)) << row->hideCanvasesFrom;
            }
            for (const auto* names : {&row->buttonsHidden, &row->buttonsShown})
                for (const char* name : *names) EXPECT_TRUE(button(name)) << "no button " << name;
        }
        // Several screens have a button of that name: it must be on one of this one's canvases.
        for (const char* back : screen.backButtons) {
            const bool onIt = std::any_of(screen.canvases.begin(), screen.canvases.end(), [&](const char* name) {
                BaseEntity* owner = entities.FindEntity(EntityKind::Canvas, name);
                auto* elements = owner ? owner->GetComponent<CanvasComponent>() : nullptr;
                return elements &&
                       std::any_of(elements->elements.begin(), elements->elements.end(), [&](BaseEntity* element) {
                           return element->kind == EntityKind::CanvasButton && std::string(element->name) == back;
                       });
            });
            EXPECT_TRUE(onIt) << back << " is not on a canvas of " << screen.scriptName;
        }
    }
}

// The menu music starts while the pictures load: every system is made (the
// audio system starts the music as it is made) before the first is
// registered, and registering the graphics system loads the catalogue.
TEST_F(FrameLoop, TheMenuMusicStartsBeforeAnySystemIsRegistered) {
    struct Backend : RecordingBackend {
        const SystemManager* systems = nullptr;
        long registeredWhenTheMusicStarted = -1;
        bool PlaySound(SndSystem* system, SndSound* sound, bool paused, SndChannel* handle) override {
            const std::string music = "MainMenu-Loop.mp3";
            const std::string& path = static_cast<Sound*>(sound)->path;
            if (!paused && registeredWhenTheMusicStarted < 0 && path.size() >= music.size() &&
                path.compare(path.size() - music.size(), music.size(), music) == 0)
                registeredWhenTheMusicStarted = static_cast<long>(systems->systems.size());
            return RecordingBackend::PlaySound(system, sound, paused, handle);
        }
    } backend;
    SndBackend* before = SndUseBackend(&backend);
    delete game;
    game = TRACKED_NEW(ECSystem, LogPath().c_str());
    backend.systems = game->systemManager;
    game->Initialize();
    delete game;  // the audio system goes while its back end is still here
    game = nullptr;
    SndUseBackend(before);
    EXPECT_EQ(backend.registeredWhenTheMusicStarted, 0);
}

TEST_F(FrameLoop, AnUnopenableLogDoesNotStopTheGame) {
    delete game;
    ::testing::internal::CaptureStdout();
    game = TRACKED_NEW(ECSystem, "/nonexistent-vorms-dir/log.txt");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR : LOG FILE DID NOT OPEN\n"), std::string::npos);
    game->Initialize();
    game->Update();
    EXPECT_TRUE(game->running);
}

}  // namespace
