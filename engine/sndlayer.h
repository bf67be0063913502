// Our sound layer: sound systems with their own channels, sounds loaded from
// WAV and MP3 files, and pausable, volume-controlled channels. The default
// back end plays through SDL2_mixer; tests may put a recording back end in
// its place (SndUseBackend).
//
// Failures never stop the game: without an audio device every call does
// nothing (one line on standard output says so), a file that cannot be
// loaded gives no sound (one line names it), and a call on a null sound or a
// channel whose sound has ended or been replaced does nothing.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "sndwave.h"

class SndBackend;

// A sound system: a set of channels of its own. Back ends derive from it.
struct SndSystem {
    explicit SndSystem(SndBackend* owner) : backend(owner) {}
    virtual ~SndSystem() = default;
    SndBackend* backend;
};

// A loaded sound, owned by the system it was created on.
struct SndSound {
    SndSound(SndSystem* owner, bool looping) : system(owner), loop(looping) {}
    virtual ~SndSound() = default;
    SndSystem* system;
    bool loop;  // a stream that plays over and over until paused
};

// One play of a sound. A value handle: it stays safe to use after the sound
// ended or its channel went to another play, and then does nothing.
struct SndChannel {
    SndSystem* system = nullptr;
    int index = -1;           // channel within the system
    uint32_t generation = 0;  // which play on that channel this handle names
};

// The operations a back end provides; the Snd* functions below forward to the
// back end of the system (or of the sound's or channel's system).
class SndBackend {
public:
    virtual ~SndBackend() = default;
    virtual SndSystem* CreateSystem() = 0;
    virtual bool InitSystem(SndSystem* system, int channels) = 0;
    virtual SndSound* CreateSound(SndSystem* system, const char* path, bool loop) = 0;
    virtual bool PlaySound(SndSystem* system, SndSound* sound, bool paused, SndChannel* channel) = 0;
    virtual bool SetPaused(const SndChannel& channel, bool paused) = 0;
    virtual bool SetVolume(const SndChannel& channel, float volume) = 0;
    virtual bool GetVolume(const SndChannel& channel, float* volume) = 0;
    virtual void Update(SndSystem* system) = 0;
    virtual void ReleaseSound(SndSound* sound) = 0;
    virtual void ReleaseSystem(SndSystem* system) = 0;
};

// The back end new systems are created on: `backend`, or the SDL2_mixer one
// for null. Returns the one used before. Systems already made keep theirs.
SndBackend* SndUseBackend(SndBackend* backend);
// The SDL2_mixer back end.
SndBackend* SndMixerBackend();

// Makes a system on the current back end (never null).
bool SndSystemCreate(SndSystem** system);
// Readies the system with `channels` channels of its own. False when there is
// no audio device; the system then stays silent.
bool SndSystemInit(SndSystem* system, int channels);
// Frees the system's channels and every sound still made on it.
bool SndSystemRelease(SndSystem* system);
// Per-frame housekeeping.
bool SndSystemUpdate(SndSystem* system);

// Reads a sound file for decoding: a regular file (a named pipe, a device or
// a folder is refused without waiting) of at most kSndLargestFile bytes,
// checked by SndCheckSound (a WAV whose data is cut short or whose header
// promises more than the file holds is mended in `bytes`, with a note; a
// sound that is not a WAV or MP3, or may last longer than kSndLongestSeconds,
// is refused). False with check->problem set when the sound cannot be used.
bool SndReadSoundFile(const char* path, std::vector<unsigned char>* bytes, SndFileCheck* check);

// Loads a sound that plays once (CreateSound) or a looping stream
// (CreateStream). *sound is null when the file could not be loaded (one
// line says why; a sound mended on loading gets a line too).
bool SndSystemCreateSound(SndSystem* system, const char* path, SndSound** sound);
bool SndSystemCreateStream(SndSystem* system, const char* path, SndSound** sound);
// Accepted and ignored: our files have no separate music channels.
bool SndSoundSetMusicChannelVolume(SndSound* sound, int musicChannel, float volume);
bool SndSoundRelease(SndSound* sound);

// Starts the sound from its beginning on a channel of its system, paused or
// not, at volume 1. Playing a sound again frees its earlier channels that are
// paused, and for a looping stream every earlier channel, so a stream never
// sounds twice and a paused play nobody resumes does not hold a channel for
// good; the handles of the freed channels then name nothing. With every
// channel busy, the play that started longest ago gives up its channel.
bool SndSystemPlaySound(SndSystem* system, SndSound* sound, bool paused, SndChannel* channel);
// Pauses or resumes the channel where it is.
bool SndChannelSetPaused(const SndChannel& channel, bool paused);
// 0 is silent, 1 full; the value is kept exactly as given.
bool SndChannelSetVolume(const SndChannel& channel, float volume);
bool SndChannelGetVolume(const SndChannel& channel, float* volume);
