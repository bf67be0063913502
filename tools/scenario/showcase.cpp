/*
 * Drives one running game through four staged moments, handing each to a callback, and measures
 * how far two pictures differ. PlayShowcase moves between states by setting a shared request and
 * stepping until the game follows. Its order matters: the explosion needs the battle still
 * running, and the win screen follows from that same battle. ComparePictures works on plain pixel
 * buffers and needs no game.
 */
#include "showcase.h"

#include <algorithm>
#include <cstdlib>

#include "ecs/gamenames.h"
#include "autopilot.h"
#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "ecs/gamestatemanager.h"
#include "ecs/systemmanager.h"
#include "scenario.h"
#include "systems/mainmenusystem.h"
#include "systems/particlesystem.h"
#include "systems/powerupsystem.h"
#include "systems/vormsystem.h"

const char* const kShowcaseScenes[kShowcaseSceneCount] = {"main_menu_zoom_1_5", "battle_glow", "explosion",
                                                          "win_screen"};

namespace {

constexpr unsigned kSeed = 20261214;

// Runs until `state` is entered and its wipe is over.
bool Reach(Scenario& game, int state, std::string* why) {
    requestedState = state;
    if (!game.WaitState(state, 10.0)) {
        if (why)
            *why = std::string("never reached ") + GameStateName(state) + ", stuck in " + GameStateName(currentState);
        return false;
    }
    const GameStateManager& machine = *game.game->gameStateManager;
    // The cap of 120 frames keeps a wipe that never ends from hanging the run; the scene then goes
    // ahead anyway.
    for (int i = 0; i < 120 && (machine.wipingIn || machine.wipingOut); ++i) game.Step(1);
    return true;
}

CameraComponent* Camera(Scenario& game) { return game.game->entityManager->componentManager->Head<CameraComponent>(); }

}  // namespace

bool PlayShowcase(Scenario& game, const std::function<void(const char* scene)>& atScene, std::string* why) {
    if (!game.game) {
        if (why) *why = "the game is not booted";
        return false;
    }
    // Seeded after booting, so the numbers drawn from here on don't depend on how many the boot
    // used up.
    std::srand(kSeed);
    SystemManager& systems = *game.game->systemManager;
    auto* vorms = systems.GetSystem<VormSystem>(SystemName::Vorm);
    auto* power = systems.GetSystem<PowerUpSystem>(SystemName::PowerUp);
    auto* particles = systems.GetSystem<ParticleSystem>(SystemName::Particles);
    if (!vorms || !power || !particles) {
        if (why) *why = "the Vorm, power-up or particle system is missing";
        return false;
    }

    // The main menu, the camera held at the near end of its swing.
    if (!Reach(game, MainMenu, why)) return false;
    const float hold = menuZoomTimer;
    menuZoomTimer = 1e6f;
    if (CameraComponent* camera = Camera(game)) {
        camera->zoom = 1.5f;
        camera->zoomVelocity = 0.0f;
    }
    game.Step(2);  // the menu's elements follow the zoom
    atScene(kShowcaseScenes[0]);
    // Put back only after the callback, which may step frames itself and still needs the camera
    // held.
    menuZoomTimer = hold;

    // A battle: the autopilot steers (so both Vorms move and glow), and
    // pickups drop at player 1's head now and then.
    if (!Reach(game, Countdown, why) || !Reach(game, Battle, why)) return false;
    Autopilot pilot(game);
    const float chance = power->spawnChance;
    for (int frame = 0; frame < 240 && currentState == Battle; ++frame) {
        pilot.Steer();
        // Drops fall on frames 20, 60, 100, 140, 180 and 220, so the last one has 20 steps before
        // the picture.
        if (frame % 40 == 20) {
            if (VormHeadComponent* head = pilot.Head(0)) {
                const auto* at = head->owner->GetComponent<TransformComponent>();
                // A chance above 1 beats any roll between 0 and 1. It is restored at once so that
                // spawns during Step keep their usual odds.
                power->spawnChance = 1.1f;
                power->SpawnPickup(*at, *at);
                power->spawnChance = chance;
            }
        }
        game.Step(1);
    }
    pilot.LetGo();
    // The last Step can also end the battle, so the state is tested again after the loop.
    if (currentState != Battle) {
        if (why) *why = std::string("the battle ended early, in ") + GameStateName(currentState);
        return false;
    }
    atScene(kShowcaseScenes[1]);

    // An explosion on player 2's head, a few frames into its animation.
    VormHeadComponent* prey = pilot.Head(1);
    if (!prey) {
        if (why) *why = "player 2 has no head";
        return false;
    }
    particles->CreateEffect(prey->owner->GetComponent<TransformComponent>(), EffectExplosion);
    game.Step(6);
    atScene(kShowcaseScenes[2]);

    // The win screen, player 2 having lost.
    vorms->losingPlayer = 1;
    if (!Reach(game, WinScreen, why)) return false;
    game.Step(2);
    atScene(kShowcaseScenes[3]);
    return true;
}

// Each pixel is judged by its worst channel: differences of 2, 0 and 9 give 9, which counts as
// beyond a threshold of 8, while exactly 8 counts only as differing. Both buffers need width *
// height * 4 bytes without row padding. The shares run from 0 to 1, and an empty picture leaves
// them at 0.
PictureDifference ComparePictures(const unsigned char* a, const unsigned char* b, int width, int height,
                                  int threshold) {
    PictureDifference d;
    const long pixels = static_cast<long>(width) * height;
    long differing = 0, beyond = 0;
    for (long i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[i * 4 + c] - b[i * 4 + c]));
        if (worst > 0) ++differing;
        if (worst > threshold) ++beyond;
        d.largest = std::max(d.largest, worst);
    }
    if (pixels > 0) {
        d.differing = static_cast<double>(differing) / pixels;
        d.beyond = static_cast<double>(beyond) / pixels;
    }
    return d;
}
