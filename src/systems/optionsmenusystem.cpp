#include "systems/optionsmenusystem.h"

#include "ecs/gamestate.h"
#include "ecs/systemmanager.h"
#include "mk.h"
#include "systems/audiosystem.h"
#include "systems/canvasuisystem.h"

namespace {

const ScreenElement kOptions[] = {
    {BasicSprite, "Background", "TransitionBack", {0.5f, 0.5f}},
    {BasicSprite, "Logo", "MainMenuLogo", {0.3f, 0.2f}},
    {Button, "FullscreenButton", "UIBack", {0.5f, 0.5f}, "Toggle Fullscreen", OptionsMenuSystem::ToggleFullScreen},
    {Button, "MuteButton", "UIBack", {0.5f, 0.6125f}, "Mute/Unmute", OptionsMenuSystem::ToggleMute},
    {Button, "QuitButton", "UIBack", {0.5f, 0.725f}, "Back", OptionsMenuSystem::Back},
};

}  // namespace

void OptionsMenuSystem::Initialize() { BuildScreen(*this, "OptionsMenuEntity", kOptions); }

void OptionsMenuSystem::ToggleFullScreen(SystemManager* systems) {
    auto* options = systems ? systems->GetSystem<OptionsMenuSystem>("Options") : nullptr;
    if (!options) return;
    options->fullScreen = !options->fullScreen;
    MKToogleFullScreen(options->fullScreen);
}

void OptionsMenuSystem::ToggleMute(SystemManager* systems) {
    // A game without sound has nothing to mute.
    if (auto* audio = systems ? systems->GetSystem<AudioSystem>("Audio") : nullptr) audio->ToggleMute();
}

void OptionsMenuSystem::Back(SystemManager*) { requestedState = previousState; }
