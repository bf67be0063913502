#pragma once
// A sound back end that plays nothing and remembers everything: which sounds
// were made from which files, every play, and the pause state and volume of
// every channel. Any file "loads".

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sndlayer.h"

class RecordingBackend : public SndBackend {
public:
    struct Sound : SndSound {
        Sound(SndSystem* owner, bool looping, std::string file) : SndSound(owner, looping), path(std::move(file)) {}
        std::string path;
    };
    struct Channel {
        const Sound* sound = nullptr;
        bool paused = false;
        float volume = 1.0f;
        std::uint32_t generation = 0;
    };
    struct Play {
        std::string path;
        bool paused;
    };

    SndSystem* CreateSystem() override {
        ++systemsMade;
        return new SndSystem(this);
    }
    bool InitSystem(SndSystem*, int) override { return true; }
    SndSound* CreateSound(SndSystem* system, const char* path, bool loop) override {
        sounds.push_back(new Sound(system, loop, path ? path : ""));
        return sounds.back();
    }
    bool PlaySound(SndSystem* system, SndSound* sound, bool paused, SndChannel* handle) override {
        if (!sound) return false;
        auto* recorded = static_cast<Sound*>(sound);
        channels.push_back(Channel{recorded, paused, 1.0f, static_cast<std::uint32_t>(channels.size() + 1)});
        plays.push_back(Play{recorded->path, paused});
        *handle = SndChannel{system, static_cast<int>(channels.size() - 1), channels.back().generation};
        return true;
    }
    bool SetPaused(const SndChannel& handle, bool paused) override {
        Channel* channel = Find(handle);
        if (channel) channel->paused = paused;
        return channel != nullptr;
    }
    bool SetVolume(const SndChannel& handle, float volume) override {
        Channel* channel = Find(handle);
        if (channel) channel->volume = volume;
        return channel != nullptr;
    }
    bool GetVolume(const SndChannel& handle, float* volume) override {
        Channel* channel = Find(handle);
        if (channel) *volume = channel->volume;
        return channel != nullptr;
    }
    void Update(SndSystem*) override {}
    void ReleaseSound(SndSound* sound) override {
        released.push_back(static_cast<Sound*>(sound)->path);
        sounds.erase(std::find(sounds.begin(), sounds.end(), sound));
        delete sound;
    }
    // Like the mixer, a system takes the sounds still made on it along.
    void ReleaseSystem(SndSystem* system) override {
        for (std::size_t i = sounds.size(); i-- > 0;)
            if (sounds[i]->system == system) ReleaseSound(sounds[i]);
        ++systemsReleased;
        delete system;
    }

    // The channel a handle names, or null for a handle of no play.
    Channel* Find(const SndChannel& handle) {
        if (handle.index < 0 || handle.index >= static_cast<int>(channels.size())) return nullptr;
        Channel& channel = channels[handle.index];
        return channel.generation == handle.generation ? &channel : nullptr;
    }

    // Plays (not paused) of the file whose name ends with `file`.
    int PlaysOf(const std::string& file) const {
        int count = 0;
        for (const Play& play : plays)
            if (!play.paused && play.path.size() >= file.size() &&
                play.path.compare(play.path.size() - file.size(), file.size(), file) == 0)
                ++count;
        return count;
    }

    std::vector<Sound*> sounds;     // made and not released yet
    std::vector<Channel> channels;  // one per play, never reused
    std::vector<Play> plays;
    std::vector<std::string> released;
    int systemsMade = 0;
    int systemsReleased = 0;
};
