// Library sounds through SDL2_mixer. Short effects (WAV) are decoded once and mixed on
// channels; compressed sounds (the music, Ogg Vorbis) are streamed as the mixer's one music
// track, so a long piece neither waits to be decoded at its first play nor sits in memory
// whole. The audio device is opened at the first sound and closed again once nothing has
// sounded for a while, so a silent app has no audio thread waking it. Without an audio
// device the app runs silently.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "runtime/library.h"
#include "runtime/services.h"

namespace qv::desktop {

// Mix_PlayChannel's loop argument for a runtime loop count: 0 plays once, N > 0 plays N
// times (the mixer counts extra repeats), a count too large to ever end plays forever.
int mixerLoops(int loops);
// Mix_PlayMusic's: it counts plays, not repeats (-1: forever).
int musicLoops(int loops);
// Whether a library sound file is streamed as music.
bool streamed(const std::string& path);

class MixerSound : public SoundService {
  public:
    // Counts at or above this mean "for as long as the app runs".
    static constexpr int kForever = 100000;
    // How long the device stays open after the last sound ends (milliseconds): sounds
    // in quick succession do not each pay for opening it.
    static constexpr Uint64 kLinger = 3000;

    // `wake` is called, from the audio thread too, when a sound or the music ends, so that
    // the main loop comes round to update(). With `quiet` the audio libraries' own messages
    // (ALSA writes several lines to stderr on a machine without a sound card) are held back
    // while the device opens.
    MixerSound(const Library& library, TraceSink* trace, std::function<void()> wake = {},
               bool quiet = false);
    ~MixerSound() override;
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;

    // Opens the device if it is closed; if that fails, says so once in the trace and stays
    // silent from then on.
    void play(const std::string& name, int loops) override;
    void stopAll() override;

    // Closes the device once nothing (no effect, no music) has sounded for kLinger ms up
    // to `now` (SDL ticks).
    void update(Uint64 now);
    // When update() next has something to do; nullopt while anything sounds or the device
    // is closed.
    std::optional<Uint64> closeDue() const;

    bool open() const { return open_; }
    // Whether opening failed (the app is silent).
    bool unavailable() const { return failed_; }
    // Sounds loaded and held now (effects on their first play, music while the device is
    // open).
    int loadedCount() const;

  private:
    bool openDevice();
    void closeDevice();
    bool sounding() const;
    Mix_Chunk* chunk(const std::string& name);
    Mix_Music* music(const std::string& name);
    template <class T, class Load>
    T* cached(std::map<std::string, T*>& cache, const std::string& name, Load load);

    const Library& library_;
    TraceSink* trace_;
    std::function<void()> wake_;
    bool quiet_;
    bool open_ = false, failed_ = false;
    int frequency_ = 0, channels_ = 0;
    Uint16 format_ = 0;
    std::optional<Uint64> silentSince_;
    // A sound that failed to load stays null, so it is reported once.
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
};

}  // namespace qv::desktop
