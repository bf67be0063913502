#include "systems/audiosystem.h"

#include <string>

#include "components/collisioncomponent.h"
#include "ecs/gamepaths.h"
#include "ecs/gamestate.h"
#include "mksystem.h"
#include "systems/collisiongroups.h"
#include "systems/confirmationscreensystem.h"

namespace {

enum class Kind { Sound, Stream };

// Makes the slot's sound on `system` and gives it a paused channel.
void SetUp(SoundSlot& slot, SndSystem* system, const char* path, Kind kind, float window, std::uint8_t maxPlays) {
    slot.system = system;
    slot.window = window;
    if (kind == Kind::Stream) {
        slot.maxPlays = 1;
        SndSystemCreateStream(system, path, &slot.sound);
        SndSoundSetMusicChannelVolume(slot.sound, 0, 0.0f);
    } else {
        slot.maxPlays = maxPlays;
        SndSystemCreateSound(system, path, &slot.sound);
    }
    SndSystemPlaySound(system, slot.sound, true, &slot.channel);
}

// A head meeting the other Vorm's body, or the two heads meeting.
bool IsHeadHit(std::uint32_t a, std::uint32_t b) {
    using namespace CollisionGroup;
    return (a == P1Head && b == P2Body) || (a == P2Head && b == P1Body) || (a == P1Head && b == P2Head);
}

}  // namespace

AudioSystem::AudioSystem() {
    SndSystemCreate(&musicSystem);
    SndSystemInit(musicSystem, kChannelsPerSystem);
    SndSystemCreate(&effectsSystem);
    SndSystemInit(effectsSystem, kChannelsPerSystem);

    const std::string sounds = ResourcePath("../Resources/Sounds/");
    auto path = [&sounds](const char* file) { return sounds + file; };

    SetUp(menuMusic, musicSystem, path("MainMenu-Loop.mp3").c_str(), Kind::Stream, 112.0f, 1);
    Play(menuMusic, kMenuVolume);  // the menu music runs from start-up on
    SetUp(battleIntro, musicSystem, path("BattleMusic-Intro.mp3").c_str(), Kind::Sound, 10.0f, 1);
    SetUp(battleLoop, musicSystem, path("BattleMusic-Loop.wav").c_str(), Kind::Stream, 64.0f, 1);
    SetUp(hitSound, effectsSystem, path("hitsound.wav").c_str(), Kind::Sound, 1.0f, 5);
    SetUp(explosionSound, effectsSystem, path("explosion.wav").c_str(), Kind::Sound, 2.0f, 2);
    SetUp(boostSound, effectsSystem, path("SpeedUp-SFX.wav").c_str(), Kind::Sound, 1.0f, 2);
    SetUp(flipSound, effectsSystem, path("SpeedUp-SFX.wav").c_str(), Kind::Sound, 1.0f, 2);
    SetUp(starMusic, effectsSystem, path("StarMode-Music.wav").c_str(), Kind::Sound, 5.0f, 1);
    SetUp(healthSound, effectsSystem, path("Health-SFX.wav").c_str(), Kind::Sound, 1.0f, 2);
    SetUp(springSound, effectsSystem, path("SpringBoost-SFX.wav").c_str(), Kind::Sound, 4.0f, 2);
}

AudioSystem::~AudioSystem() {
    for (SoundSlot* slot : {&menuMusic, &hitSound, &explosionSound})
        if (slot->system) SndSoundRelease(slot->sound);
    // Releasing a system frees the sounds still made on it.
    SndSystemRelease(musicSystem);
    SndSystemRelease(effectsSystem);
}

void AudioSystem::Initialize() {
    if (!eventManager) return;
    eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this);
    eventManager->Subscribe<Events::EV_GAME_STATE_CHANGED>(this, this);
    eventManager->Subscribe<Events::EV_POWERUP_PICKUP_HEALTH>(this, this);
    eventManager->Subscribe<Events::EV_POWERUP_PICKUP_SPEED>(this, this);
    eventManager->Subscribe<Events::EV_POWERUP_PICKUP_STARMODE>(this, this);
    eventManager->Subscribe<Events::EV_SPECIAL_SKILL_BOOST>(this, this);
    eventManager->Subscribe<Events::EV_SPECIAL_SKILL_FLIP>(this, this);
    eventManager->Subscribe<Events::EV_PAUSED_GAME>(this, this);
}

void AudioSystem::Play(SoundSlot& slot, float volume) {
    if (slot.playCount >= slot.maxPlays) return;  // burst limit reached
    SndSystemPlaySound(slot.system, slot.sound, false, &slot.channel);
    slot.counting = true;
    SndChannelSetVolume(slot.channel, volume);
    ++slot.playCount;
    slot.elapsed = 0.0f;
}

void AudioSystem::PauseSlot(SoundSlot& slot) {
    SndChannelSetPaused(slot.channel, true);
    slot.counting = false;
}

void AudioSystem::Tick(SoundSlot& slot) {
    SndSystemUpdate(slot.system);
    // Only a play resets elapsed, so the counter clears `window` seconds after
    // the latest play that happened, whatever was refused in between.
    if (slot.elapsed > slot.window) {
        slot.elapsed = 0.0f;
        slot.playCount = 0;
    }
    if (slot.counting) slot.elapsed += static_cast<float>(MKFrameRateControllerGetFrameTime());
}

void AudioSystem::Update(float) {
    Tick(menuMusic);

    // The intro is taken to last its window (10 s); then the loop takes over.
    if (battleIntro.elapsed > battleIntro.window) {
        SndChannelSetPaused(battleIntro.channel, true);
        battleIntro.counting = false;
        battleIntro.elapsed = 0.0f;
        Play(battleLoop, kBattleVolume);
        if (muted) SndChannelSetVolume(battleLoop.channel, 0.0f);
    }
    Tick(battleIntro);
    Tick(battleLoop);
    Tick(hitSound);
    Tick(explosionSound);

    // The star music is taken to last its window (5 s); then the loop resumes.
    // While muted the loop stays paused, and while the intro still runs the
    // loop has not begun yet: the intro hands over to it when it ends.
    if (starMusic.elapsed > starMusic.window && !muted) {
        if (!battleIntro.counting) {
            SndChannelSetPaused(battleLoop.channel, false);
            battleLoop.counting = false;
        }
        PauseSlot(starMusic);
    }
    Tick(starMusic);
    Tick(healthSound);
    Tick(springSound);
    Tick(boostSound);
    Tick(flipSound);
}

void AudioSystem::ToggleMute() {
    muted = !muted;
    SndChannelSetVolume(menuMusic.channel, muted ? 0.0f : kMenuVolume);
    SndChannelSetVolume(battleIntro.channel, muted ? 0.0f : kBattleVolume);
    SndChannelSetVolume(battleLoop.channel, muted ? 0.0f : kBattleVolume);
    SndChannelSetVolume(starMusic.channel, muted ? 0.0f : kStarVolume);
}

void AudioSystem::OnEvent(const Events::EV_PLAYER_COLLISION& event) {
    if (muted || !event.first || !event.second) return;
    const std::uint32_t a = CollisionGroup::FirstGroup(event.first);
    const std::uint32_t b = CollisionGroup::FirstGroup(event.second);
    if (a == CollisionGroup::Mouse && b == CollisionGroup::UIButton) return;  // the menu pointer
    if (IsHeadHit(a, b))
        Play(explosionSound, kImpactVolume);
    else if (currentState == Battle)
        Play(hitSound, kImpactVolume);
}

void AudioSystem::OnEvent(const Events::EV_GAME_STATE_CHANGED& event) {
    if (event.newState == Countdown) {
        // Every countdown, also the one after the pause menu's Continue,
        // starts the battle music from the intro.
        PauseSlot(menuMusic);
        PauseSlot(battleIntro);
        PauseSlot(battleLoop);
        for (SoundSlot* slot : {&battleIntro, &battleLoop, &starMusic}) {
            slot->elapsed = 0.0f;
            slot->playCount = 0;
        }
        Play(battleIntro, pauseLowered ? kBattleVolume * kPausedFactor : kBattleVolume);
        if (muted) SndChannelSetVolume(battleIntro.channel, 0.0f);
        return;
    }
    const bool leftBattle = event.previousState == WinScreen || event.previousState == Pause ||
                            (event.previousState == Confirmation && confirmationOrigin == Pause);
    if (event.newState == MainMenu && leftBattle) {
        PauseSlot(battleIntro);
        PauseSlot(battleLoop);
        PauseSlot(starMusic);
        // The menu music goes on where the countdown stopped it.
        SndChannelSetPaused(menuMusic.channel, false);
        menuMusic.counting = false;
    }
}

void AudioSystem::OnEvent(const Events::EV_POWERUP_PICKUP_HEALTH&) {
    if (!muted) Play(healthSound, kHealthVolume);
}

void AudioSystem::OnEvent(const Events::EV_POWERUP_PICKUP_SPEED&) {
    if (!muted) Play(springSound, kSpringVolume);
}

void AudioSystem::OnEvent(const Events::EV_POWERUP_PICKUP_STARMODE&) {
    if (muted) return;
    // Update hands back to the loop once the star music's window has passed.
    Play(starMusic, kStarVolume);
    PauseSlot(battleLoop);
}

void AudioSystem::OnEvent(const Events::EV_SPECIAL_SKILL_BOOST&) {
    if (!muted) Play(boostSound, kSkillVolume);
}

void AudioSystem::OnEvent(const Events::EV_SPECIAL_SKILL_FLIP&) {
    if (!muted) Play(flipSound, kSkillVolume);
}

void AudioSystem::OnEvent(const Events::EV_PAUSED_GAME& event) {
    pauseLowered = event.paused;
    // Scales whatever volume each track has now, muted (0) or not.
    const float factor = event.paused ? kPausedFactor : kResumedFactor;
    for (SoundSlot* slot : {&battleIntro, &battleLoop, &starMusic}) {
        float volume = 0.0f;
        if (SndChannelGetVolume(slot->channel, &volume)) SndChannelSetVolume(slot->channel, volume * factor);
    }
}
