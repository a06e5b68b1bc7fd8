#include "platform/desktop/mixer_sound.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>

namespace qv::desktop {

namespace {

// The mixer calls back without a user pointer, from its audio thread; the one open
// device's wake function sits here while it is open.
std::atomic<const std::function<void()>*> finishedHook{nullptr};

void wakeLoop() {
    if (const auto* wake = finishedHook.load()) (*wake)();
}
void SDLCALL channelFinished(int) {
    wakeLoop();
}
void SDLCALL musicFinished() {
    wakeLoop();
}

// Standard error sent to /dev/null for as long as it lives (when `on`), then put back.
class HeldStderr {
  public:
    explicit HeldStderr(bool on) {
        if (!on) return;
        std::fflush(stderr);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
        ::close(null);
    }
    ~HeldStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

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

MixerSound::MixerSound(const Library& library, TraceSink* trace, std::function<void()> wake,
                       bool quiet)
    : library_(library), trace_(trace), wake_(std::move(wake)), quiet_(quiet) {}

MixerSound::~MixerSound() {
    closeDevice();
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
}

bool MixerSound::openDevice() {
    if (open_) return true;
    if (failed_) return false;
    auto off = [this](const std::string& why) {
        if (trace_) trace_->line("sound is off: " + why);
        failed_ = true;
        return false;
    };
    {
        HeldStderr held(quiet_);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return off(std::string("no audio (") + SDL_GetError() + ")");
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            std::string why = std::string("no audio device (") + Mix_GetError() + ")";
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return off(why);
        }
    }
    // Decoded effects are in the device's format: a device that opens differently this
    // time needs them decoded again.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (frequency != frequency_ || format != format_ || channels != channels_) {
        for (auto& [name, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        chunks_.clear();
        frequency_ = frequency;
        format_ = format;
        channels_ = channels;
    }
    // Room for a looped background sound and several short effects at once.
    Mix_AllocateChannels(16);
    if (wake_) finishedHook.store(&wake_);
    Mix_ChannelFinished(channelFinished);
    Mix_HookMusicFinished(musicFinished);
    open_ = true;
    silentSince_.reset();
    return true;
}

void MixerSound::closeDevice() {
    if (!open_) return;
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // A stream converts to the device's format as it was when it was loaded, so it is
    // opened again with the device; one that failed stays null and is not tried again.
    for (auto it = music_.begin(); it != music_.end();) {
        if (it->second) {
            Mix_FreeMusic(it->second);
            it = music_.erase(it);
        } else {
            ++it;
        }
    }
    Mix_CloseAudio();  // the audio thread has ended when this returns
    finishedHook.store(nullptr);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    silentSince_.reset();
}

// A sound loaded on its first use and kept; one that fails stays null, reported once.
template <class T, class Load>
T* MixerSound::cached(std::map<std::string, T*>& cache, const std::string& name, Load load) {
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    T* loaded = nullptr;
    auto path = library_.sounds.find(name);
    if (path != library_.sounds.end()) {
        // A pack's sound is read from its bytes, which live as long as the library.
        auto packed = library_.soundData.find(name);
        SDL_RWops* in =
            packed != library_.soundData.end()
                ? SDL_RWFromConstMem(packed->second.data(), static_cast<int>(packed->second.size()))
                : SDL_RWFromFile(path->second.c_str(), "rb");
        loaded = in ? load(in) : nullptr;
        if (!loaded && trace_)
            trace_->line("cannot load sound '" + name + "' from " + path->second + ": " +
                         Mix_GetError());
    }
    cache.emplace(name, loaded);
    return loaded;
}

Mix_Chunk* MixerSound::chunk(const std::string& name) {
    return cached(chunks_, name, [](SDL_RWops* in) { return Mix_LoadWAV_RW(in, 1); });
}

Mix_Music* MixerSound::music(const std::string& name) {
    return cached(music_, name, [](SDL_RWops* in) { return Mix_LoadMUS_RW(in, 1); });
}

void MixerSound::play(const std::string& name, int loops) {
    if (!openDevice()) return;
    auto path = library_.sounds.find(name);
    if (path != library_.sounds.end() && streamed(path->second)) {
        // One music track: a new piece takes over from the one playing.
        if (Mix_Music* m = music(name); m && Mix_PlayMusic(m, musicLoops(loops)) == 0)
            silentSince_.reset();
        return;
    }
    Mix_Chunk* c = chunk(name);
    if (!c) return;
    // With every channel busy the effect is dropped; the game never waits for sound.
    if (Mix_PlayChannel(-1, c, mixerLoops(loops)) >= 0) silentSince_.reset();
}

void MixerSound::stopAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

bool MixerSound::sounding() const {
    return Mix_Playing(-1) > 0 || Mix_PlayingMusic();
}

void MixerSound::update(Uint64 now) {
    if (!open_) return;
    if (sounding()) {
        silentSince_.reset();
        return;
    }
    if (!silentSince_) silentSince_ = now;
    if (now - *silentSince_ >= kLinger) closeDevice();
}

std::optional<Uint64> MixerSound::closeDue() const {
    if (!open_ || !silentSince_) return std::nullopt;
    return *silentSince_ + kLinger;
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
