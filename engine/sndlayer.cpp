// The sound layer and its SDL2_mixer back end.
//
// All systems share the one mixer device: it opens with the first system that
// is readied and closes with the last one released. Each system owns a run of
// the mixer's channels. A channel handle carries the generation of its play;
// every play on a channel gets a new generation, so an old handle never
// reaches a later play, and a channel whose sound has ended (the mixer no
// longer plays that chunk on it) is not touched either.
#include "sndlayer.h"

#include "mkfile.h"
#include "mklog.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct MixerSound : SndSound {
    MixerSound(SndSystem* owner, bool looping, Mix_Chunk* data) : SndSound(owner, looping), chunk(data) {}
    Mix_Chunk* chunk;
};

struct MixerSystem : SndSystem {
    using SndSystem::SndSystem;
    bool ready = false;  // has its channels on an open device
    int first = 0;       // its channels are first .. first + count - 1
    int count = 0;
    std::vector<MixerSound*> sounds;
};

// What the layer knows about one mixer channel.
struct ChannelState {
    uint32_t generation = 0;
    MixerSound* sound = nullptr;  // of the latest play; null once freed
    float volume = 1.0f;          // as given; the mixer gets it rounded
    uint64_t startedAt = 0;       // play order, for giving up the oldest
};

// The mixer's volume scale is 0 to 128.
int MixerVolume(float volume) {
    if (!(volume > 0.0f)) return 0;  // also NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

class MixerBackend : public SndBackend {
public:
    SndSystem* CreateSystem() override { return new MixerSystem(this); }

    bool InitSystem(SndSystem* base, int channelCount) override {
        auto* system = static_cast<MixerSystem*>(base);
        if (system->ready || channelCount <= 0 || !OpenDevice()) return system->ready;
        system->first = static_cast<int>(channels.size());
        system->count = channelCount;
        channels.resize(channels.size() + channelCount);
        Mix_AllocateChannels(static_cast<int>(channels.size()));
        system->ready = true;
        ++readySystems;
        return true;
    }

    SndSound* CreateSound(SndSystem* base, const char* path, bool loop) override {
        auto* system = static_cast<MixerSystem*>(base);
        if (!system->ready || !path) return nullptr;  // no device: already reported
        std::vector<unsigned char> bytes;
        SndFileCheck check;
        const bool read = SndReadSoundFile(path, &bytes, &check);
        if (!check.note.empty()) MKLog(MK_LOG_WARNING, "Sound: \"%s\" %s", path, check.note.c_str());
        if (!read) {
            MKLog(MK_LOG_WARNING, "Sound: \"%s\" %s; that sound stays silent", path, check.problem.c_str());
            return nullptr;
        }
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) {
            MKLog(MK_LOG_WARNING, "Sound: could not load \"%s\" (%s); that sound stays silent", path, Mix_GetError());
            return nullptr;
        }
        auto* sound = new MixerSound(system, loop, chunk);
        system->sounds.push_back(sound);
        return sound;
    }

    bool PlaySound(SndSystem* base, SndSound* baseSound, bool paused, SndChannel* handle) override {
        auto* system = static_cast<MixerSystem*>(base);
        auto* sound = static_cast<MixerSound*>(baseSound);
        if (!system->ready || !sound || sound->system != system) return false;

        FreeEarlierPlays(*system, sound);
        const int index = PickChannel(*system);
        ChannelState& state = channels[index];
        // Silent until paused, so a paused play makes no sound at all.
        Mix_Volume(index, 0);
        if (Mix_PlayChannel(index, sound->chunk, sound->loop ? -1 : 0) < 0) {
            state.sound = nullptr;
            return false;
        }
        if (paused) Mix_Pause(index);
        state.generation = ++lastGeneration;
        state.sound = sound;
        state.volume = 1.0f;
        state.startedAt = ++lastPlay;
        Mix_Volume(index, MixerVolume(state.volume));
        *handle = SndChannel{system, index, state.generation};
        return true;
    }

    bool SetPaused(const SndChannel& handle, bool paused) override {
        if (!Reaches(handle)) return false;
        if (paused)
            Mix_Pause(handle.index);
        else
            Mix_Resume(handle.index);
        return true;
    }

    bool SetVolume(const SndChannel& handle, float volume) override {
        if (!Reaches(handle)) return false;
        channels[handle.index].volume = volume;
        Mix_Volume(handle.index, MixerVolume(volume));
        return true;
    }

    bool GetVolume(const SndChannel& handle, float* volume) override {
        if (!Reaches(handle)) return false;
        *volume = channels[handle.index].volume;
        return true;
    }

    // The mixer runs on SDL's audio thread; nothing to do per frame.
    void Update(SndSystem*) override {}

    void ReleaseSound(SndSound* baseSound) override {
        auto* sound = static_cast<MixerSound*>(baseSound);
        auto* system = static_cast<MixerSystem*>(sound->system);
        Forget(sound);
        system->sounds.erase(std::remove(system->sounds.begin(), system->sounds.end(), sound), system->sounds.end());
        delete sound;
    }

    void ReleaseSystem(SndSystem* base) override {
        auto* system = static_cast<MixerSystem*>(base);
        while (!system->sounds.empty()) ReleaseSound(system->sounds.back());
        if (system->ready) {
            for (int i = system->first; i < system->first + system->count; ++i) {
                Mix_HaltChannel(i);
                channels[i] = ChannelState{};
            }
            if (--readySystems == 0) CloseDevice();
        }
        delete system;
    }

private:
    bool OpenDevice() {
        if (deviceOpen) return true;
        const char* problem = nullptr;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_MP3);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                problem = Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
        if (problem) {
            // Once, not once per system or per sound.
            if (!silenceReported)
                MKLog(MK_LOG_WARNING, "Sound: no audio device (%s); the game runs without sound", problem);
            silenceReported = true;
            return false;
        }
        deviceOpen = true;
        silenceReported = false;
        return true;
    }

    void CloseDevice() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen = false;
        channels.clear();
    }

    // True when the handle still names the play it was given for.
    bool Reaches(const SndChannel& handle) const {
        auto* system = static_cast<const MixerSystem*>(handle.system);
        if (!system || system->backend != this || !system->ready) return false;
        if (handle.index < system->first || handle.index >= system->first + system->count) return false;
        const ChannelState& state = channels[handle.index];
        return state.sound && state.generation == handle.generation && Mix_Playing(handle.index) &&
               Mix_GetChunk(handle.index) == state.sound->chunk;
    }

    void FreeEarlierPlays(const MixerSystem& system, const MixerSound* sound) {
        for (int i = system.first; i < system.first + system.count; ++i) {
            ChannelState& state = channels[i];
            if (state.sound != sound || !Mix_Playing(i)) continue;
            if (sound->loop || Mix_Paused(i)) {
                Mix_HaltChannel(i);
                state.sound = nullptr;
            }
        }
    }

    // A channel of the system with nothing on it, or else the one whose play
    // started longest ago (a paused one only when every channel is paused).
    int PickChannel(const MixerSystem& system) {
        int oldest = -1;
        bool oldestPaused = true;
        for (int i = system.first; i < system.first + system.count; ++i) {
            if (!Mix_Playing(i)) return i;
            const bool paused = Mix_Paused(i) != 0;
            const bool better = oldest < 0 || (oldestPaused && !paused) ||
                                (paused == oldestPaused && channels[i].startedAt < channels[oldest].startedAt);
            if (better) {
                oldest = i;
                oldestPaused = paused;
            }
        }
        Mix_HaltChannel(oldest);
        return oldest;
    }

    // Stops every channel that plays the sound and forgets it there.
    void Forget(const MixerSound* sound) {
        for (std::size_t i = 0; i < channels.size(); ++i) {
            if (channels[i].sound != sound) continue;
            Mix_HaltChannel(static_cast<int>(i));
            channels[i].sound = nullptr;
        }
        Mix_FreeChunk(sound->chunk);
    }

    bool deviceOpen = false;
    bool silenceReported = false;  // cleared again when a device opens
    int readySystems = 0;
    std::vector<ChannelState> channels;  // by mixer channel
    uint32_t lastGeneration = 0;
    uint64_t lastPlay = 0;
};

SndBackend* gBackend = nullptr;  // null: the mixer

SndBackend* CurrentBackend() { return gBackend ? gBackend : SndMixerBackend(); }

}  // namespace

bool SndReadSoundFile(const char* path, std::vector<unsigned char>* bytes, SndFileCheck* check) {
    SndFileCheck ignored;
    SndFileCheck& out = check ? *check : ignored;
    out = SndFileCheck{};
    std::vector<unsigned char> scratch;
    std::vector<unsigned char>& data = bytes ? *bytes : scratch;
    int problem = MK_FILE_OK;
    if (!MKFileRead(path, kSndLargestFile, &data, &problem)) {
        out.problem = MKFileProblemText(problem);
        if (problem == MK_FILE_TOO_LARGE)
            out.problem += " a sound file may be (" + MKFileSizeText(kSndLargestFile) + ")";
        return false;
    }
    SndCheckSound(&data, &out);
    return out.problem.empty();
}

SndBackend* SndMixerBackend() {
    static MixerBackend mixer;
    return &mixer;
}

SndBackend* SndUseBackend(SndBackend* backend) {
    SndBackend* before = CurrentBackend();
    gBackend = backend;
    return before;
}

bool SndSystemCreate(SndSystem** system) {
    if (!system) return false;
    *system = CurrentBackend()->CreateSystem();
    return *system != nullptr;
}

bool SndSystemInit(SndSystem* system, int channels) { return system && system->backend->InitSystem(system, channels); }

bool SndSystemRelease(SndSystem* system) {
    if (!system) return false;
    system->backend->ReleaseSystem(system);
    return true;
}

bool SndSystemUpdate(SndSystem* system) {
    if (!system) return false;
    system->backend->Update(system);
    return true;
}

static bool CreateSound(SndSystem* system, const char* path, bool loop, SndSound** sound) {
    if (!sound) return false;
    *sound = system ? system->backend->CreateSound(system, path, loop) : nullptr;
    return *sound != nullptr;
}

bool SndSystemCreateSound(SndSystem* system, const char* path, SndSound** sound) {
    return CreateSound(system, path, false, sound);
}

bool SndSystemCreateStream(SndSystem* system, const char* path, SndSound** sound) {
    return CreateSound(system, path, true, sound);
}

bool SndSoundSetMusicChannelVolume(SndSound* sound, int, float) { return sound != nullptr; }

bool SndSoundRelease(SndSound* sound) {
    if (!sound) return false;
    sound->system->backend->ReleaseSound(sound);
    return true;
}

bool SndSystemPlaySound(SndSystem* system, SndSound* sound, bool paused, SndChannel* channel) {
    SndChannel ignored;
    SndChannel& out = channel ? *channel : ignored;
    out = SndChannel{};
    return system && system->backend->PlaySound(system, sound, paused, &out);
}

bool SndChannelSetPaused(const SndChannel& channel, bool paused) {
    return channel.system && channel.system->backend->SetPaused(channel, paused);
}

bool SndChannelSetVolume(const SndChannel& channel, float volume) {
    return channel.system && channel.system->backend->SetVolume(channel, volume);
}

bool SndChannelGetVolume(const SndChannel& channel, float* volume) {
    return channel.system && volume && channel.system->backend->GetVolume(channel, volume);
}
