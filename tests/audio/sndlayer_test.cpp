// The SDL2_mixer back end of the sound layer, on SDL's dummy audio driver
// (plays in real time into nothing) and on a driver that does not exist.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "ecs/eventmanager.h"
#include "ecs/gamestate.h"
#include "mksystem.h"
#include "sndlayer.h"
#include "systems/audiosystem.h"

namespace {

// A mono 16-bit tone of `seconds` at 22050 Hz, in a file of this process
// alone: test programs run side by side share the temporary folder, and one
// rewriting the file while another loads it leaves a half-written sound.
std::string WriteTone(const std::string& name, double seconds) {
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::int16_t> data(samples);
    for (std::uint32_t i = 0; i < samples; ++i)
        data[i] = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / rate));
    auto u32 = [](std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    u32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, 1);  // mono
    u32(out, rate);
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, samples * 2);
    out.write(reinterpret_cast<const char*>(data.data()), samples * 2);
    return path;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        before = SndUseBackend(nullptr);
        longTone = WriteTone("vorms_long.wav", 3.0);
        otherTone = WriteTone("vorms_other.wav", 3.0);
        blip = WriteTone("vorms_blip.wav", 0.02);
    }
    void TearDown() override {
        SndSystemRelease(system);
        SndUseBackend(before);
        unsetenv("SDL_AUDIODRIVER");
        for (const std::string* tone : {&longTone, &otherTone, &blip}) std::remove(tone->c_str());
    }

    // A readied system with `channels` channels.
    void Open(int channels) {
        ASSERT_TRUE(SndSystemCreate(&system));
        ASSERT_TRUE(SndSystemInit(system, channels)) << "the dummy audio driver did not open";
    }
    SndSound* Load(const std::string& path, bool loop = false) {
        SndSound* sound = nullptr;
        if (loop)
            EXPECT_TRUE(SndSystemCreateStream(system, path.c_str(), &sound));
        else
            EXPECT_TRUE(SndSystemCreateSound(system, path.c_str(), &sound));
        return sound;
    }
    SndChannel Play(SndSound* sound, bool paused = false) {
        SndChannel channel;
        EXPECT_TRUE(SndSystemPlaySound(system, sound, paused, &channel));
        return channel;
    }
    // Whether the handle still reaches a play: every operation answers alike.
    static bool Reaches(const SndChannel& channel) {
        float volume = 0.0f;
        const bool get = SndChannelGetVolume(channel, &volume);
        EXPECT_EQ(SndChannelSetVolume(channel, volume), get);
        EXPECT_EQ(SndChannelSetPaused(channel, false), get);
        return get;
    }

    SndBackend* before = nullptr;
    SndSystem* system = nullptr;
    std::string longTone, otherTone, blip;
};

TEST_F(MixerTest, AHandleWhoseChannelWentToAnotherPlayTouchesNothing) {
    Open(1);
    SndSound* first = Load(longTone);
    SndSound* second = Load(otherTone);
    const SndChannel old = Play(first);
    const SndChannel now = Play(second);  // the only channel is taken over
    ASSERT_EQ(old.index, now.index);
    ASSERT_TRUE(SndChannelSetVolume(now, 0.5f));

    EXPECT_FALSE(SndChannelSetVolume(old, 0.0f));
    EXPECT_FALSE(SndChannelSetPaused(old, true));
    float volume = -1.0f;
    EXPECT_FALSE(SndChannelGetVolume(old, &volume));
    EXPECT_EQ(volume, -1.0f);

    EXPECT_EQ(Mix_Volume(now.index, -1), 64);
    EXPECT_EQ(Mix_Paused(now.index), 0);
    EXPECT_TRUE(SndChannelGetVolume(now, &volume));
    EXPECT_FLOAT_EQ(volume, 0.5f);
}

TEST_F(MixerTest, AHandleOfASoundThatEndedTouchesNothingNorTheNextPlayThere) {
    Open(1);
    SndSound* shortSound = Load(blip);
    const SndChannel ended = Play(shortSound);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Mix_Playing(ended.index) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(Mix_Playing(ended.index), 0) << "the dummy driver did not play the sound out";
    EXPECT_FALSE(Reaches(ended));

    const SndChannel next = Play(Load(longTone));
    ASSERT_EQ(next.index, ended.index);
    EXPECT_FALSE(SndChannelSetPaused(ended, true));
    EXPECT_EQ(Mix_Paused(next.index), 0);
    EXPECT_TRUE(Reaches(next));
}

TEST_F(MixerTest, PlayingASoundAgainFreesItsPausedAndLoopingChannels) {
    Open(4);
    SndSound* oneShot = Load(longTone);
    SndSound* stream = Load(otherTone, true);

    const SndChannel waiting = Play(oneShot, true);
    const SndChannel sounding = Play(oneShot);
    const SndChannel again = Play(oneShot);
    EXPECT_FALSE(Reaches(waiting));  // the paused play nobody resumed is gone
    EXPECT_TRUE(Reaches(sounding));  // one-shots overlap
    EXPECT_TRUE(Reaches(again));

    const SndChannel loop = Play(stream);
    const SndChannel restarted = Play(stream);
    EXPECT_FALSE(Reaches(loop));  // a stream never sounds twice
    EXPECT_TRUE(Reaches(restarted));
    int streamChannels = 0;
    for (int i = 0; i < 4; ++i) streamChannels += Mix_Playing(i) && Mix_GetChunk(i) == Mix_GetChunk(restarted.index);
    EXPECT_EQ(streamChannels, 1);
}

TEST_F(MixerTest, WithEveryChannelBusyTheOldestSoundingPlayGivesWay) {
    Open(3);
    SndSound* a = Load(longTone);
    SndSound* b = Load(otherTone);
    const SndChannel pausedFirst = Play(a, true);
    const SndChannel oldest = Play(b);
    const SndChannel newer = Play(a);  // frees the paused play of a
    const SndChannel refill = Play(b);
    const SndChannel extra = Play(Load(longTone));

    EXPECT_FALSE(Reaches(pausedFirst));
    EXPECT_FALSE(Reaches(oldest));
    EXPECT_EQ(extra.index, oldest.index);
    EXPECT_TRUE(Reaches(newer));
    EXPECT_TRUE(Reaches(refill));
    EXPECT_TRUE(Reaches(extra));
}

TEST_F(MixerTest, PausedPlaysWaitAndVolumesKeepTheirExactValue) {
    Open(2);
    const SndChannel channel = Play(Load(longTone), true);
    EXPECT_NE(Mix_Paused(channel.index), 0);
    float volume = 0.0f;
    ASSERT_TRUE(SndChannelGetVolume(channel, &volume));
    EXPECT_FLOAT_EQ(volume, 1.0f);
    EXPECT_EQ(Mix_Volume(channel.index, -1), MIX_MAX_VOLUME);

    // A fifth and back five-fold lands on the same value, whatever the mixer's
    // coarser scale made of it in between.
    ASSERT_TRUE(SndChannelSetVolume(channel, 0.1f));
    ASSERT_TRUE(SndChannelGetVolume(channel, &volume));
    ASSERT_TRUE(SndChannelSetVolume(channel, volume * 0.2f));
    ASSERT_TRUE(SndChannelGetVolume(channel, &volume));
    EXPECT_EQ(Mix_Volume(channel.index, -1), 3);
    ASSERT_TRUE(SndChannelSetVolume(channel, volume * 5.0f));
    ASSERT_TRUE(SndChannelGetVolume(channel, &volume));
    EXPECT_NEAR(volume, 0.1f, 1e-7f);
    EXPECT_EQ(Mix_Volume(channel.index, -1), 13);

    ASSERT_TRUE(SndChannelSetPaused(channel, false));
    EXPECT_EQ(Mix_Paused(channel.index), 0);
    ASSERT_TRUE(SndChannelSetVolume(channel, 2.0f));  // louder than full: the mixer stops at full
    EXPECT_EQ(Mix_Volume(channel.index, -1), MIX_MAX_VOLUME);
}

TEST_F(MixerTest, AMissingFileIsNamedOnceAndStaysSilent) {
    Open(2);
    const std::string missing = ::testing::TempDir() + "vorms_no_such_sound.wav";
    ::testing::internal::CaptureStderr();
    SndSound* sound = nullptr;
    EXPECT_FALSE(SndSystemCreateSound(system, missing.c_str(), &sound));
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find(missing), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;

    SndChannel channel;
    EXPECT_FALSE(SndSystemPlaySound(system, sound, false, &channel));
    EXPECT_FALSE(Reaches(channel));
}

// A WAV file: a PCM header of `channels` x `bits` at `rate` whose data chunk
// claims `claimed` bytes, followed by `present` bytes of sound.
std::string WriteWave(const std::string& name, std::uint16_t channels, std::uint16_t bits, std::uint32_t rate,
                      std::uint32_t claimed, std::uint32_t present) {
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
    auto u32 = [](std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    u32(out, claimed > 0xFFFFFFFFu - 36 ? 0xFFFFFFFFu : 36 + claimed);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, channels);
    u32(out, rate);
    u32(out, rate * block);
    u16(out, block);
    u16(out, bits);
    out.write("data", 4);
    u32(out, claimed);
    const std::vector<char> sound(present, 0x10);
    out.write(sound.data(), static_cast<std::streamsize>(sound.size()));
    return path;
}

// A sound cut short, or whose header promises 4 GB, plays the part there is
// with one line that says so; a sound longer than a sound may last (here a
// header whose low rate would stretch 200 bytes to 200 s at the mixer's
// rate) is refused with one line before it is decoded.
TEST_F(MixerTest, DamagedWavesAreNamedAndMendedOrRefused) {
    Open(2);
    const struct {
        const char* what;
        std::string path;
        bool loads;
        const char* line;  // in the one line on standard error; "" for none
    } cases[] = {
        {"whole", WriteWave("whole.wav", 1, 16, 22050, 4410, 4410), true, ""},
        {"cut short", WriteWave("cut.wav", 1, 16, 22050, 44100, 4410), true,
         "is cut short: its header promises 43 KB of sound, the file holds 4 KB; the part there is plays"},
        {"4 GB promised", WriteWave("huge.wav", 2, 16, 44100, 0xFFFFFFF0u, 8820), true,
         "its header promises 4.0 GB of sound"},
        {"too long", WriteWave("slow.wav", 1, 8, 1, 200, 200), false,
         "lasts 200 s, longer than a sound may last (120 s); that sound stays silent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        SndSound* sound = nullptr;
        EXPECT_EQ(SndSystemCreateSound(system, c.path.c_str(), &sound), c.loads);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (*c.line) {
            EXPECT_NE(err.find(c.line), std::string::npos) << err;
            EXPECT_NE(err.find(c.path), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        if (c.loads) {
            EXPECT_TRUE(Reaches(Play(sound)));
        }
        std::remove(c.path.c_str());
    }
}

// `frames` MPEG-2 layer III frames of 8 kbit/s at 16 kHz (36 bytes and 36 ms
// each, their sound all zero) behind an ID3 tag whose bytes look like frames.
std::string WriteMp3(const std::string& name, int frames) {
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
    std::ofstream out(path, std::ios::binary);
    const unsigned char tag[10] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 100};
    out.write(reinterpret_cast<const char*>(tag), sizeof tag);
    for (int i = 0; i < 25; ++i) out.write("\xFF\xF3\x18\xC4", 4);  // skipped with the tag
    std::string frame(36, '\0');
    frame[0] = '\xFF', frame[1] = '\xF3', frame[2] = '\x18', frame[3] = '\xC4';
    for (int i = 0; i < frames; ++i) out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
    return path;
}

// Only WAV and MP3 are played. An MP3's length is counted frame by frame as
// a decoder reads it (its tag and header are no help: a low bit rate packs
// minutes into a small file, and every minute decodes to 10 MB), and one past
// the limit is refused before it is decoded.
TEST(SoundCheck, AnMp3IsTimedByItsFramesAndOtherKindsAreRefused) {
    const std::string ogg = ::testing::TempDir() + std::to_string(getpid()) + "_sound.ogg";
    std::ofstream(ogg, std::ios::binary) << "OggS" << std::string(60, '\0');
    const struct {
        const char* what;
        std::string path;
        double seconds;  // -1: not timed
        const char* problem;
    } cases[] = {
        {"10 s of MP3", WriteMp3("short.mp3", 278), 10.008, ""},
        {"200 s of MP3 in 200 KB", WriteMp3("long.mp3", 5556), 200.016,
         "lasts 200 s, longer than a sound may last (120 s)"},
        {"Ogg", ogg, -1, "is not a WAV or MP3 sound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes;
        SndFileCheck check;
        EXPECT_EQ(SndReadSoundFile(c.path.c_str(), &bytes, &check), !*c.problem);
        EXPECT_EQ(check.problem, c.problem);
        EXPECT_NEAR(check.seconds, c.seconds, 0.001);
        std::remove(c.path.c_str());
    }
}

// The game's own sounds, when the rendered resources are next to the tests.
TEST_F(MixerTest, TheGameSoundsLoadIncludingTheMp3Music) {
    std::FILE* probe = std::fopen("../Resources/Sounds/MainMenu-Loop.mp3", "rb");
    if (!probe) GTEST_SKIP() << "no rendered sounds in ../Resources/Sounds/";
    std::fclose(probe);
    MKFrameRateControllerInit(60);
    ::testing::internal::CaptureStderr();
    {
        AudioSystem audio;
        for (const SoundSlot* slot :
             {&audio.menuMusic, &audio.battleIntro, &audio.starMusic, &audio.healthSound, &audio.springSound,
              &audio.battleLoop, &audio.hitSound, &audio.explosionSound, &audio.boostSound, &audio.flipSound})
            EXPECT_NE(slot->sound, nullptr);
        EXPECT_TRUE(Reaches(audio.menuMusic.channel));
        EXPECT_EQ(Mix_Paused(audio.menuMusic.channel.index), 0);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(NoAudioDevice, EverythingIsSilentAfterOneLine) {
    setenv("SDL_AUDIODRIVER", "vorms-no-such-driver", 1);
    SndBackend* before = SndUseBackend(nullptr);
    MKFrameRateControllerInit(60);
    const int state = currentState;
    currentState = Battle;

    ::testing::internal::CaptureStderr();
    {
        EventManager events;
        AudioSystem audio;  // two systems, ten sounds
        audio.eventManager = &events;
        audio.Initialize();
        EXPECT_EQ(audio.menuMusic.sound, nullptr);
        events.Emit(Events::EV_GAME_STATE_CHANGED{Countdown, VormSelect});
        events.Emit(Events::EV_POWERUP_PICKUP_STARMODE{});
        events.Emit(Events::EV_PAUSED_GAME{true});
        events.Emit(Events::EV_PAUSED_GAME{false});
        audio.ToggleMute();
        for (int i = 0; i < 800; ++i) audio.Update(1.0f / 60.0f);
        events.Emit(Events::EV_GAME_STATE_CHANGED{MainMenu, WinScreen});
    }
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("no audio device"), std::string::npos) << out;

    currentState = state;
    SndUseBackend(before);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
