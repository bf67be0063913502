#pragma once
// Music and sound effects. Game-state changes start and stop the menu and
// battle music, collisions, pick-ups and skills play effects, and the pause
// menu turns the battle music down. Music and effects each have a sound
// system of their own (engine/sndlayer.h).

#include <cstdint>

#include "ecs/basesystem.h"
#include "ecs/eventmanager.h"
#include "sndlayer.h"

// One sound with its latest channel and its burst limit: at most maxPlays
// plays, until more than `window` seconds pass after the latest play.
struct SoundSlot {
    SndSystem* system = nullptr;  // the sound system it was made on
    SndSound* sound = nullptr;    // null when the file did not load
    SndChannel channel;           // of the latest play (or the paused one made at set-up)
    float elapsed = 0.0f;         // seconds since the latest play, while counting
    std::uint8_t playCount = 0;   // plays since the counter last cleared
    float window = 0.0f;          // seconds after which elapsed and playCount clear
    std::uint8_t maxPlays = 0;    // plays allowed before the counter clears
    bool counting = false;        // set by a play, cleared when the system pauses the channel
};

class AudioSystem : public BaseSystem,
                    public EventListener<Events::EV_PLAYER_COLLISION>,
                    public EventListener<Events::EV_GAME_STATE_CHANGED>,
                    public EventListener<Events::EV_POWERUP_PICKUP_HEALTH>,
                    public EventListener<Events::EV_POWERUP_PICKUP_SPEED>,
                    public EventListener<Events::EV_POWERUP_PICKUP_STARMODE>,
                    public EventListener<Events::EV_SPECIAL_SKILL_BOOST>,
                    public EventListener<Events::EV_SPECIAL_SKILL_FLIP>,
                    public EventListener<Events::EV_PAUSED_GAME> {
public:
    // Play volumes.
    static constexpr float kMenuVolume = 0.3f;
    static constexpr float kBattleVolume = 0.1f;  // intro and loop
    static constexpr float kStarVolume = 0.15f;
    static constexpr float kHealthVolume = 0.25f;
    static constexpr float kSpringVolume = 0.4f;
    static constexpr float kImpactVolume = 0.33f;  // hits and explosions
    static constexpr float kSkillVolume = 0.4f;    // boost and flip
    // The pause menu lowers the battle music to a fifth and raises it back.
    static constexpr float kPausedFactor = 0.2f;
    static constexpr float kResumedFactor = 5.0f;
    static constexpr int kChannelsPerSystem = 64;

    // Opens both sound systems, loads every sound with a paused channel of its
    // own and starts the menu music.
    AudioSystem();
    ~AudioSystem() override;

    void Initialize() override;  // subscribes the eight listeners
    // Hands the intro over to the battle loop and the star music back to the
    // loop, and ticks every slot's burst counter with the frame time of the
    // frame-rate controller (dt is not used).
    void Update(float dt) override;

    // Silences the four music tracks, or sets them back to their full volumes.
    // Effects are not played at all while muted.
    void ToggleMute();

    void OnEvent(const Events::EV_PLAYER_COLLISION& event) override;
    void OnEvent(const Events::EV_GAME_STATE_CHANGED& event) override;
    void OnEvent(const Events::EV_POWERUP_PICKUP_HEALTH& event) override;
    void OnEvent(const Events::EV_POWERUP_PICKUP_SPEED& event) override;
    void OnEvent(const Events::EV_POWERUP_PICKUP_STARMODE& event) override;
    void OnEvent(const Events::EV_SPECIAL_SKILL_BOOST& event) override;
    void OnEvent(const Events::EV_SPECIAL_SKILL_FLIP& event) override;
    void OnEvent(const Events::EV_PAUSED_GAME& event) override;

    SndSystem* musicSystem = nullptr;
    SndSystem* effectsSystem = nullptr;

    SoundSlot menuMusic;
    SoundSlot battleIntro;
    SoundSlot starMusic;
    SoundSlot healthSound;
    SoundSlot springSound;
    SoundSlot battleLoop;
    SoundSlot hitSound;
    SoundSlot explosionSound;
    SoundSlot boostSound;
    SoundSlot flipSound;

    bool muted = false;
    // The pause menu is open and the battle music is at a fifth; a countdown
    // started from it plays the intro at a fifth too, so that the menu's
    // closing brings it to its normal volume.
    bool pauseLowered = false;

private:
    // Plays the slot unless its burst limit is reached.
    static void Play(SoundSlot& slot, float volume);
    static void PauseSlot(SoundSlot& slot);
    static void Tick(SoundSlot& slot);
};
