/*
 * Lays the options screen out from one table and keeps two state labels in step with the game. The
 * two toggle actions are static and receive the system manager, through which they find the system
 * whose flag they flip. Update notices the change on its next run and rewrites just the label
 * concerned.
 */
#include "systems/optionsmenusystem.h"

#include "ecs/gamenames.h"
#include "ecs/entitymanager.h"
#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "mk.h"
#include "systems/audiosystem.h"
#include "systems/canvasuisystem.h"

namespace {

// Update finds FullscreenState and SoundState by these names, so a rename here has to be made
// there as well.
const ScreenElement kOptions[] = {
    {BasicSprite, "Background", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "Logo", "MainMenuLogo", {0.3f, 0.2f}},
    {Button, "FullscreenButton", "UIBack", {0.5f, 0.5f}, "Toggle Fullscreen", OptionsMenuSystem::ToggleFullScreen},
    {Button, "MuteButton", "UIBack", {0.5f, 0.6125f}, "Mute/Unmute", OptionsMenuSystem::ToggleMute},
    {Button, "QuitButton", "UIBack", {0.5f, 0.725f}, "Back", OptionsMenuSystem::Back},
    // How each toggle stands, beside it.
    {BasicSprite, "FullscreenStatePlate", "TypePlate", {0.755f, 0.5f}},
    {TextLabel, "FullscreenState", "", {0.755f, 0.4956f}},
    {BasicSprite, "SoundStatePlate", "TypePlate", {0.755f, 0.6125f}},
    {TextLabel, "SoundState", "", {0.755f, 0.6081f}},
};

const Color4 kStateColor{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void OptionsMenuSystem::Initialize() { BuildScreen(*this, CanvasName::Options, kOptions); }

void OptionsMenuSystem::Update(float) {
    if (!entityManager) return;
    // An int, since the remembered value starts at -1: neither 0 nor 1 matches it, so the first
    // update writes the label whatever the state.
    const int full = fullScreen ? 1 : 0;
    if (full != shownFullScreen) {
        shownFullScreen = full;
        SetElementText(entityManager->FindEntity(EntityKind::CanvasTextLabel, "FullscreenState"),
                       full ? "Full Screen: On" : "Full Screen: Off", kStateColor);
    }
    // Without a sound system there is no sound to hear.
    const auto* audio = systemManager ? systemManager->GetSystem<AudioSystem>(SystemName::Audio) : nullptr;
    const int sound = audio && !audio->muted ? 1 : 0;
    if (sound != shownSound) {
        shownSound = sound;
        SetElementText(entityManager->FindEntity(EntityKind::CanvasTextLabel, "SoundState"),
                       sound ? "Sound: On" : "Sound: Off", kStateColor);
    }
}

void OptionsMenuSystem::ToggleFullScreen(SystemManager* systems) {
    auto* options = systems ? systems->GetSystem<OptionsMenuSystem>(SystemName::Options) : nullptr;
    if (!options) return;
    // The flag flips first, so the call below passes the new value on: from true it becomes false,
    // and false is requested.
    options->fullScreen = !options->fullScreen;
    MKToogleFullScreen(options->fullScreen);
}

void OptionsMenuSystem::ToggleMute(SystemManager* systems) {
    // A game without sound has nothing to mute.
    if (auto* audio = systems ? systems->GetSystem<AudioSystem>(SystemName::Audio) : nullptr) audio->ToggleMute();
}

void OptionsMenuSystem::Back(SystemManager*) { requestedState = previousState; }
