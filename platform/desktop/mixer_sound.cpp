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

Mix_Chunk* MixerSound::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    auto path = library_.sounds.find(name);
    if (path != library_.sounds.end()) {
        c = Mix_LoadWAV(path->second.c_str());
        if (!c && trace_)
            trace_->line("cannot load sound '" + name + "' from " + path->second + ": " +
                         Mix_GetError());
    }
    chunks_.emplace(name, c);
    return c;
}

Mix_Music* MixerSound::music(const std::string& name) {
    auto it = music_.find(name);
    if (it != music_.end()) return it->second;
    Mix_Music* m = nullptr;
    auto path = library_.sounds.find(name);
    if (path != library_.sounds.end()) {
        m = Mix_LoadMUS(path->second.c_str());
        if (!m && trace_)
            trace_->line("cannot load sound '" + name + "' from " + path->second + ": " +
                         Mix_GetError());
    }
    music_.emplace(name, m);
    return m;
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
