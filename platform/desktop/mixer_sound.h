// Library sounds through SDL2_mixer. Without an audio device the app runs silently.
// Short effects (WAV) are decoded once and mixed on channels; compressed sounds (the music,
// Ogg Vorbis) are streamed as the mixer's one music track, so a long piece neither waits to
// be decoded at its first play nor sits in memory whole.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <map>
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

    // Opens the audio device; if that fails, writes one line to stderr and stays silent.
    MixerSound(const Library& library, TraceSink* trace);
    ~MixerSound() override;
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;

    void play(const std::string& name, int loops) override;
    void stopAll() override;

    bool open() const { return open_; }
    // Sounds decoded so far (each on its first play).
    int loadedCount() const;

  private:
    Mix_Chunk* chunk(const std::string& name);
    Mix_Music* music(const std::string& name);
    template <class T, class Load>
    T* cached(std::map<std::string, T*>& cache, const std::string& name, Load load);

    const Library& library_;
    TraceSink* trace_;
    bool open_ = false;
    // A sound that failed to load stays null, so it is reported once.
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
};

}  // namespace qv::desktop
