#include "platform/desktop/mixer_sound.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <iostream>

namespace qv::desktop {

int mixerLoops(int loops) {
    if (loops >= MixerSound::kForever) return -1;
    if (loops <= 1) return 0;
    return loops - 1;
}

int musicLoops(int loops) {
    if (loops >= MixerSound::kForever) return -1;
    return loops <= 1 ? 1 : loops;
}

bool streamed(const std::string& path) {
    auto dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ogg";
}

MixerSound::MixerSound(const Library& library, TraceSink* trace)
    : library_(library), trace_(trace) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "quorvel: no audio (" << SDL_GetError() << "); running silently\n";
        return;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::cerr << "quorvel: no audio device (" << Mix_GetError() << "); running silently\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Room for a looped background sound and several short effects at once.
    Mix_AllocateChannels(16);
    open_ = true;
}

MixerSound::~MixerSound() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    for (auto& [name, m] : music_)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A sound loaded on its first use and kept; one that fails stays null, reported once.
template <class T, class Load>
T* MixerSound::cached(std::map<std::string, T*>& cache, const std::string& name, Load load) {
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    T* loaded = nullptr;
    auto path = library_.sounds.find(name);
    if (path != library_.sounds.end()) {
        loaded = load(path->second.c_str());
        if (!loaded && trace_)
            trace_->line("cannot load sound '" + name + "' from " + path->second + ": " +
                         Mix_GetError());
    }
    cache.emplace(name, loaded);
    return loaded;
}

Mix_Chunk* MixerSound::chunk(const std::string& name) {
    return cached(chunks_, name, [](const char* file) { return Mix_LoadWAV(file); });
}

Mix_Music* MixerSound::music(const std::string& name) {
    return cached(music_, name, [](const char* file) { return Mix_LoadMUS(file); });
}

void MixerSound::play(const std::string& name, int loops) {
    if (!open_) return;
    auto path = library_.sounds.find(name);
    if (path != library_.sounds.end() && streamed(path->second)) {
        // One music track: a new piece takes over from the one playing.
        if (Mix_Music* m = music(name)) Mix_PlayMusic(m, musicLoops(loops));
        return;
    }
    Mix_Chunk* c = chunk(name);
    if (!c) return;
    // With every channel busy the effect is dropped; the game never waits for sound.
    Mix_PlayChannel(-1, c, mixerLoops(loops));
}

void MixerSound::stopAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

int MixerSound::loadedCount() const {
    int n = 0;
    for (const auto& [name, c] : chunks_)
        if (c) ++n;
    for (const auto& [name, m] : music_)
        if (m) ++n;
    return n;
}

}  // namespace qv::desktop
