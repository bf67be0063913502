// The audio system against the recording back end: music hand-overs, burst
// limits, mute and pause volumes, and which events make which sound.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "components/collisioncomponent.h"
#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "mksystem.h"
#include "recordingbackend.h"
#include "systems/audiosystem.h"
#include "systems/collisiongroups.h"
#include "systems/confirmationscreensystem.h"

namespace {

// Matches the rate of 60 given to the frame rate controller in SetUp, so a step passed to Update
// and a counted tick stand for the same time.
constexpr float kStep = 1.0f / 60.0f;

// Each test drives a real AudioSystem through events and Update steps, then reads what reached the
// recording back end. Table tests call TearDown and SetUp themselves between rows, so the two must
// stay repeatable as a pair.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Table tests set up again for every case: start from a clean record.
        backend.plays.clear();
        backend.channels.clear();
        // Installed before the AudioSystem is created, so that its start-up is recorded too. The
        // back end in use until now is kept for TearDown to put back.
        before = SndUseBackend(&backend);
        MKFrameRateControllerInit(60);  // every tick counts 1/60 s
        currentState = Battle;
        confirmationOrigin = MainMenu;
        audio = std::make_unique<AudioSystem>();
        audio->eventManager = &events;
        audio->Initialize();
    }
    void TearDown() override {
        // Outside a system manager, which would take its listeners along.
        events.UnsubscribeAll(audio.get());
        // The order matters: listeners are removed while the object still exists, and the system
        // is destroyed while the recording back end is still installed, so its releases go to the
        // back end that holds its sounds.
        audio.reset();
        SndUseBackend(before);
        currentState = Splash;
    }

    // Runs the system for whole frames covering `seconds`.
    void Run(float seconds) {
        // Rounding instead of truncating keeps a quotient just below a whole number from losing a
        // frame: 5 * kStep must give 5 steps, 0.2 s gives 12 and 10.5 s gives 630.
        for (int i = static_cast<int>(std::lround(seconds / kStep)); i > 0; --i) audio->Update(kStep);
    }

    // An unknown channel reads as a default one, so a missing sound does not crash the test. Where
    // the difference matters, check backend.Find first.
    const RecordingBackend::Channel& Of(const SoundSlot& slot) {
        static const RecordingBackend::Channel kNone{};
        const RecordingBackend::Channel* channel = backend.Find(slot.channel);
        return channel ? *channel : kNone;
    }
    // Volume plays no part here: a muted track that is not paused still counts as sounding, while
    // a channel the back end does not know counts as silent.
    bool Sounding(const SoundSlot& slot) {
        const RecordingBackend::Channel* channel = backend.Find(slot.channel);
        return channel && !channel->paused;
    }

    // Only announces the change. currentState keeps its value, Battle after SetUp, unless the test
    // sets it as well.
    void ChangeState(int newState, int oldState) { events.Emit(Events::EV_GAME_STATE_CHANGED{newState, oldState}); }

    // From the Vorm select into the battle with the loop playing.
    void StartBattleLoop() {
        // 10.5 s is half a second past the ten-second intro. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        ChangeState(Countdown, VormSelect);
        Run(10.5f);
        ASSERT_TRUE(Sounding(audio->battleLoop));
    }

    // The groups keep the order of the arguments, which decides the sound. Both components live on
    // the stack, so they are valid only while Emit runs.
    void Collide(std::uint32_t a, std::uint32_t b) {
        CollisionComponent first(nullptr, nullptr), second(nullptr, nullptr);
        first.groups.push_back(a);
        second.groups.push_back(b);
        events.Emit(Events::EV_PLAYER_COLLISION{&first, &second});
    }

    RecordingBackend backend;
    SndBackend* before = nullptr;
    EventManager events;
    std::unique_ptr<AudioSystem> audio;
};

TEST_F(AudioTest, StartsTheMenuMusicAndKeepsAPausedChannelForEveryOtherSound) {
    EXPECT_TRUE(Sounding(audio->menuMusic));
    EXPECT_FLOAT_EQ(Of(audio->menuMusic).volume, 0.3f);
    EXPECT_TRUE(Of(audio->menuMusic).sound->loop);
    for (const SoundSlot* slot :
         {&audio->battleIntro, &audio->starMusic, &audio->healthSound, &audio->springSound, &audio->battleLoop,
          &audio->hitSound, &audio->explosionSound, &audio->boostSound, &audio->flipSound}) {
        // Without this check a missing channel would be judged by the paused flag of the default
        // channel that Of returns.
        ASSERT_NE(backend.Find(slot->channel), nullptr);
        EXPECT_TRUE(Of(*slot).paused);
    }
    // Boost and flip are two sounds from one file, each with its own limit.
    EXPECT_NE(audio->boostSound.sound, audio->flipSound.sound);

    // Destroyed by hand because the releases can only be counted once the system is gone; the back
    // end is a member of the fixture and outlives it.
    audio.reset();
    EXPECT_EQ(backend.systemsReleased, 2);
    EXPECT_TRUE(backend.sounds.empty());
}

// The build renders the files of the sound list and nothing else: a file the
// game loads must be on it (or it is missing at run time), and a listed file
// the game never loads is rendered for nothing.
TEST_F(AudioTest, LoadsExactlyTheFilesOfTheSoundList) {
    std::ifstream list(VORMS_SOUND_LIST);
    ASSERT_TRUE(list) << VORMS_SOUND_LIST;
    std::set<std::string> listed;
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string file;
        if (fields >> file) listed.insert(file);
    }
    std::set<std::string> loaded;
    for (const RecordingBackend::Sound* sound : backend.sounds) {
        const std::string::size_type folder = sound->path.rfind("Sounds/");
        ASSERT_NE(folder, std::string::npos) << sound->path;
        loaded.insert(sound->path.substr(folder + 7));
    }
    EXPECT_EQ(loaded, listed);
}

TEST_F(AudioTest, ElevenHitsInASecondPlayFiveAndTheLimitClearsASecondAfterTheFifthPlay) {
    for (int hit = 0; hit < 11; ++hit) {  // every 5 frames: 0 .. 50
        Collide(CollisionGroup::P1Head, CollisionGroup::Building);
        Run(5 * kStep);
    }
    // Hits at frames 0, 5, 10, 15 and 20 play, and those from 25 to 50 are refused. The last Run
    // leaves the clock at frame 55.
    EXPECT_EQ(backend.PlaysOf("hitsound.wav"), 5);

    // The fifth play was at frame 20; the refused hits after it do not hold
    // the limit any longer.
    Run(22 * kStep);  // frame 77, 0.95 s after the fifth play
    Collide(CollisionGroup::P1Head, CollisionGroup::Building);
    EXPECT_EQ(backend.PlaysOf("hitsound.wav"), 5);
    // Now at frame 86, 66 frames after the fifth play but only 36 after the refused hit at frame
    // 50 and 9 after the one at frame 77. A limit renewed by refused hits would still be closed
    // here.
    Run(9 * kStep);  // 1.1 s after it
    Collide(CollisionGroup::P1Head, CollisionGroup::Building);
    EXPECT_EQ(backend.PlaysOf("hitsound.wav"), 6);
    EXPECT_FLOAT_EQ(Of(audio->hitSound).volume, 0.33f);
}

TEST_F(AudioTest, CollisionPairsChooseTheirSound) {
    using namespace CollisionGroup;
    // One collision of a with b is sent in the given state; explosions and hits are the plays
    // expected from that single event.
    struct Case {
        std::uint32_t a, b;
        int state;
        int explosions, hits;
    } const cases[] = {
        {Mouse, UIButton, Battle, 0, 0},                                          // the menu pointer over a button
        {P1Head, P2Body, Battle, 1, 0},                                           // rams
        {P2Head, P1Body, Battle, 1, 0},     {P1Head, P2Head, Battle, 1, 0},       // head-on
        {P2Head, P1Body, Countdown, 1, 0},                                        // explosions sound in any state
        {P1Head, Building, Battle, 0, 1},   {P2Body, P1Head, Battle, 0, 1},       // the pair is ordered
        {Projectile, P2Body, Battle, 0, 1}, {P1Head, Building, Countdown, 0, 0},  // hits only in the battle
        {Mouse, UIButton, MainMenu, 0, 0},  {P1Head, PowerUp, Pause, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pair " << c.a << "," << c.b << " in state " << c.state);
        // A fresh fixture per row empties the play record and the burst limits, so counts do not
        // add up across rows. The state is set afterwards because SetUp puts it back to Battle.
        TearDown();
        SetUp();
        currentState = c.state;
        Collide(c.a, c.b);
        EXPECT_EQ(backend.PlaysOf("explosion.wav"), c.explosions);
        EXPECT_EQ(backend.PlaysOf("hitsound.wav"), c.hits);
    }
}

TEST_F(AudioTest, TheIntroGivesWayToTheLoopAfterTenSeconds) {
    ChangeState(Countdown, VormSelect);
    EXPECT_TRUE(Of(audio->menuMusic).paused);
    EXPECT_TRUE(Sounding(audio->battleIntro));
    EXPECT_FLOAT_EQ(Of(audio->battleIntro).volume, 0.1f);

    // 594 steps, just short of the switch; the 12 steps below bring the total to 606, or 10.1 s.
    // The margin on both sides keeps float error in the summed steps from deciding the result.
    Run(9.9f);
    EXPECT_TRUE(Sounding(audio->battleIntro));
    EXPECT_EQ(backend.PlaysOf("BattleMusic-Loop.wav"), 0);

    Run(0.2f);
    EXPECT_TRUE(Of(audio->battleIntro).paused);
    EXPECT_TRUE(Sounding(audio->battleLoop));
    EXPECT_TRUE(Of(audio->battleLoop).sound->loop);
    EXPECT_FLOAT_EQ(Of(audio->battleLoop).volume, 0.1f);
    EXPECT_EQ(backend.PlaysOf("BattleMusic-Loop.wav"), 1);
}

TEST_F(AudioTest, EveryCountdownRestartsTheIntro) {
    StartBattleLoop();
    // A copy, since the slot's channel is replaced when the intro starts again; the differing
    // index below shows that a new play began.
    const SndChannel firstIntro = audio->battleIntro.channel;
    // Escape closes the pause menu into a new countdown.
    ChangeState(Countdown, Pause);
    EXPECT_TRUE(Of(audio->battleLoop).paused);
    EXPECT_TRUE(Sounding(audio->battleIntro));
    EXPECT_NE(audio->battleIntro.channel.index, firstIntro.index);

    // Even within the intro's own ten seconds.
    Run(3.0f);
    ChangeState(Countdown, Pause);
    // One play from StartBattleLoop and one from each of the two later countdowns.
    EXPECT_EQ(backend.PlaysOf("BattleMusic-Intro.mp3"), 3);
    // 12.9 s after the second countdown but only 9.9 s after the third: the loop must still wait,
    // so the ten seconds count from the latest start.
    Run(9.9f);
    EXPECT_FALSE(Sounding(audio->battleLoop));
    Run(0.2f);
    EXPECT_TRUE(Sounding(audio->battleLoop));
}

TEST_F(AudioTest, StarMusicInterruptsTheLoopForFiveSeconds) {
    StartBattleLoop();
    events.Emit(Events::EV_POWERUP_PICKUP_STARMODE{});
    EXPECT_TRUE(Sounding(audio->starMusic));
    EXPECT_FLOAT_EQ(Of(audio->starMusic).volume, 0.15f);
    EXPECT_TRUE(Of(audio->battleLoop).paused);

    // The star music's five seconds are bracketed at 4.9 s and 5.1 s.
    Run(4.9f);
    EXPECT_TRUE(Of(audio->battleLoop).paused);
    Run(0.2f);
    EXPECT_TRUE(Sounding(audio->battleLoop));
    EXPECT_TRUE(Of(audio->starMusic).paused);
    EXPECT_EQ(backend.PlaysOf("BattleMusic-Loop.wav"), 1);  // resumed, not restarted
}

TEST_F(AudioTest, StarMusicDuringTheIntroLeavesTheLoopToTheIntro) {
    ChangeState(Countdown, VormSelect);
    Run(4.0f);
    events.Emit(Events::EV_POWERUP_PICKUP_STARMODE{});
    // Picked up at 4.0 s, the star music ends at 9.0 s, and this stops at 9.5 s. The loop must not
    // start at the star's end, only after the intro's ten seconds, which the next Run passes at
    // 10.5 s.
    Run(5.5f);  // the star music is over, the intro is not
    EXPECT_FALSE(Sounding(audio->battleLoop));
    EXPECT_TRUE(Sounding(audio->battleIntro));
    Run(1.0f);
    EXPECT_TRUE(Sounding(audio->battleLoop));
}

TEST_F(AudioTest, MutedStarMusicKeepsTheLoopPausedUntilUnmuted) {
    StartBattleLoop();
    events.Emit(Events::EV_POWERUP_PICKUP_STARMODE{});
    audio->ToggleMute();
    // Far longer than the star music's five seconds, yet the loop must not return while muted. The
    // 5.1 s after unmuting leave room for a full star period.
    Run(12.0f);
    EXPECT_TRUE(Of(audio->battleLoop).paused);
    audio->ToggleMute();
    Run(5.1f);
    EXPECT_TRUE(Sounding(audio->battleLoop));
    EXPECT_FLOAT_EQ(Of(audio->battleLoop).volume, 0.1f);
}

TEST_F(AudioTest, MuteSilencesTheMusicAndUnmuteRestoresFullVolumes) {
    StartBattleLoop();
    events.Emit(Events::EV_POWERUP_PICKUP_STARMODE{});
    const SoundSlot* music[] = {&audio->menuMusic, &audio->battleIntro, &audio->battleLoop, &audio->starMusic};
    // Paired by index with the slots above, so both arrays must keep the same order.
    const float full[] = {0.3f, 0.1f, 0.1f, 0.15f};

    audio->ToggleMute();
    for (const SoundSlot* slot : music) EXPECT_FLOAT_EQ(Of(*slot).volume, 0.0f);

    // Unmuting under the pause menu still gives the full volumes.
    events.Emit(Events::EV_PAUSED_GAME{true});
    // The battle loop is expected at 0.1 here, not at the 0.02 it has when the pause menu opens
    // over an unmuted game.
    audio->ToggleMute();
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Of(*music[i]).volume, full[i]) << i;
}

TEST_F(AudioTest, MutedGamePlaysNoEffectsAndStartsMusicSilent) {
    audio->ToggleMute();
    // Hits sound only in the battle, so this state makes sure that the mute is what silences them.
    currentState = Battle;
    Collide(CollisionGroup::P1Head, CollisionGroup::P2Body);
    Collide(CollisionGroup::P1Head, CollisionGroup::Building);
    events.Emit(Events::EV_POWERUP_PICKUP_HEALTH{});
    events.Emit(Events::EV_POWERUP_PICKUP_SPEED{});
    events.Emit(Events::EV_POWERUP_PICKUP_STARMODE{});
    events.Emit(Events::EV_SPECIAL_SKILL_BOOST{});
    events.Emit(Events::EV_SPECIAL_SKILL_FLIP{});
    EXPECT_EQ(backend.PlaysOf(""), 1);  // the menu music from start-up, nothing since

    ChangeState(Countdown, VormSelect);
    EXPECT_FLOAT_EQ(Of(audio->battleIntro).volume, 0.0f);
    // Music keeps its schedule while muted: the intro still hands over to the loop, only at volume
    // zero.
    Run(10.5f);
    EXPECT_TRUE(Sounding(audio->battleLoop));
    EXPECT_FLOAT_EQ(Of(audio->battleLoop).volume, 0.0f);
}

TEST_F(AudioTest, EffectsPlayAtTheirVolumes) {
    // Lambdas without captures convert to plain function pointers, and the slot is a pointer to
    // member, so the table needs no live AudioSystem; the slot is looked up in the current one
    // inside the loop.
    struct Case {
        void (*emit)(EventManager&);
        const SoundSlot AudioSystem::*slot;
        float volume;
    } const cases[] = {
        {[](EventManager& e) { e.Emit(Events::EV_POWERUP_PICKUP_HEALTH{}); }, &AudioSystem::healthSound, 0.25f},
        {[](EventManager& e) { e.Emit(Events::EV_POWERUP_PICKUP_SPEED{}); }, &AudioSystem::springSound, 0.4f},
        {[](EventManager& e) { e.Emit(Events::EV_SPECIAL_SKILL_BOOST{}); }, &AudioSystem::boostSound, 0.4f},
        {[](EventManager& e) { e.Emit(Events::EV_SPECIAL_SKILL_FLIP{}); }, &AudioSystem::flipSound, 0.4f},
    };
    for (const Case& c : cases) {
        // Counted as a difference, because the record already holds the menu music's play and the
        // effects of earlier rows.
        const std::size_t playsBefore = backend.plays.size();
        c.emit(events);
        const SoundSlot& slot = (*audio).*c.slot;
        EXPECT_TRUE(Sounding(slot));
        EXPECT_FLOAT_EQ(Of(slot).volume, c.volume);
        EXPECT_EQ(backend.plays.size(), playsBefore + 1);
    }
}

TEST_F(AudioTest, PauseMenuScalesTheBattleMusicByAFifthAndBackByFive) {
    // Unmuted, 0.1 / 5 gives 0.02 and 0.02 * 5 gives 0.1 again; muted, zero stays zero both ways.
    // The way back is compared with a tolerance because the scaling may not return the exact
    // float.
    struct Case {
        bool muted;
        float paused, resumed;
    } const cases[] = {{false, 0.02f, 0.1f}, {true, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.muted ? "muted" : "not muted");
        TearDown();
        SetUp();
        StartBattleLoop();
        if (c.muted) audio->ToggleMute();
        events.Emit(Events::EV_PAUSED_GAME{true});
        EXPECT_FLOAT_EQ(Of(audio->battleLoop).volume, c.paused);
        EXPECT_FLOAT_EQ(Of(audio->menuMusic).volume, c.muted ? 0.0f : 0.3f);  // the menu music is left alone
        events.Emit(Events::EV_PAUSED_GAME{false});
        EXPECT_NEAR(Of(audio->battleLoop).volume, c.resumed, 1e-6f);
    }
}

TEST_F(AudioTest, ContinuingFromThePauseMenuPlaysTheIntroAtItsNormalVolume) {
    StartBattleLoop();
    events.Emit(Events::EV_PAUSED_GAME{true});
    // The state change comes first, then the pause menu closes.
    ChangeState(Countdown, Pause);
    // The new intro already starts at 0.1, so applying the times-five of the closing menu to it
    // would give 0.5. Closing the menu must leave it alone.
    events.Emit(Events::EV_PAUSED_GAME{false});
    EXPECT_NEAR(Of(audio->battleIntro).volume, 0.1f, 1e-6f);
}

TEST_F(AudioTest, ReturningToTheMainMenuFromTheBattleResumesTheMenuMusic) {
    // The origin decides only for the confirmation dialog: opened from the pause menu it ends a
    // battle and the menu music resumes, opened from the main menu it changes nothing.
    struct Case {
        int from;
        int origin;  // confirmationOrigin
        bool resumes;
    } const cases[] = {
        {WinScreen, MainMenu, true},     {Pause, MainMenu, true},    {Confirmation, Pause, true},
        {Confirmation, MainMenu, false}, {Credits, MainMenu, false}, {Options, MainMenu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << ", dialog opened from " << c.origin);
        TearDown();
        SetUp();
        StartBattleLoop();
        events.Emit(Events::EV_POWERUP_PICKUP_STARMODE{});
        Run(6.0f);  // the loop is back
        // Copied before the state change so that the generation can be compared afterwards; a new
        // play would also raise the count of the menu track above one.
        const SndChannel menuChannel = audio->menuMusic.channel;
        // Set after SetUp, which resets it to MainMenu, and before the state change whose handling
        // depends on it.
        confirmationOrigin = c.origin;
        ChangeState(MainMenu, c.from);
        EXPECT_EQ(Sounding(audio->menuMusic), c.resumes);
        EXPECT_EQ(Sounding(audio->battleLoop), !c.resumes);
        // Resumed where it stopped: the same play, not a new one.
        EXPECT_EQ(audio->menuMusic.channel.generation, menuChannel.generation);
        EXPECT_EQ(backend.PlaysOf("MainMenu-Loop.mp3"), 1);
    }
}

}  // namespace
