// Library sounds through the mixer, on SDL's dummy audio device.
#include "platform/desktop/mixer_sound.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "../platform/test_support.h"

namespace qv::desktop {
namespace {

TEST(MixerLoops, RuntimeCountsBecomeExtraRepeats) {
    struct Case {
        int loops, mixer;
    };
    const Case cases[] = {
        {0, 0},
        {1, 0},
        {2, 1},
        {5, 4},
        {-3, 0},
        {99'999, 99'998},
        {MixerSound::kForever, -1},
        {INT_MAX, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(mixerLoops(c.loops), c.mixer) << c.loops;
}

TEST(MixerLoops, MusicCountsPlays) {
    EXPECT_EQ(musicLoops(0), 1);
    EXPECT_EQ(musicLoops(1), 1);
    EXPECT_EQ(musicLoops(3), 3);
    EXPECT_EQ(musicLoops(MixerSound::kForever), -1);
    EXPECT_TRUE(streamed("sounds/bgsound.ogg"));
    EXPECT_TRUE(streamed("A.OGG"));
    EXPECT_FALSE(streamed("sounds/button.wav"));
    EXPECT_FALSE(streamed("ogg"));
}

// A second of 16-bit mono silence as a WAV file.
std::string silentWav() {
    const std::uint32_t rate = 22050, samples = rate, bytes = samples * 2;
    std::string w;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        w.push_back(char(v & 0xff));
        w.push_back(char(v >> 8));
    };
    w += "RIFF";
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(bytes);
    w.append(bytes, '\0');
    return w;
}

class Mixer : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        test::writeFile(dir / "click.wav", silentWav());
        test::writeFile(dir / "broken.wav", "RIFF and nothing else");
        library.sounds = {{"Click", dir / "click.wav"}, {"Broken", dir / "broken.wav"}};
    }
    test::TempDir dir;
    Library library;
    test::Traces traces;
};

TEST_F(Mixer, SoundsLoadOnFirstUseAndStopAllSilencesThem) {
    MixerSound s(library, &traces);
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.loadedCount(), 0);
    s.play("Click", MixerSound::kForever);
    EXPECT_EQ(s.loadedCount(), 1);
    EXPECT_EQ(Mix_Playing(-1), 1);
    s.play("Click", 3);
    EXPECT_EQ(s.loadedCount(), 1);
    EXPECT_EQ(Mix_Playing(-1), 2);
    s.stopAll();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(traces.lines.empty());
}

TEST_F(Mixer, AnUnreadableSoundIsReportedOnceAndStaysSilent) {
    MixerSound s(library, &traces);
    ASSERT_TRUE(s.open());
    s.play("Broken", 0);
    s.play("Broken", 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(s.loadedCount(), 0);
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_EQ(traces.lines[0].rfind("cannot load sound 'Broken' from " + dir / "broken.wav", 0), 0u)
        << traces.lines[0];
}

TEST_F(Mixer, WithoutAnAudioDeviceEverythingIsSilentlyIgnored) {
    setenv("SDL_AUDIODRIVER", "quorvel-no-such-driver", 1);
    MixerSound s(library, &traces);
    EXPECT_FALSE(s.open());
    s.play("Click", 0);
    s.stopAll();
    EXPECT_EQ(s.loadedCount(), 0);
    EXPECT_TRUE(traces.lines.empty());
}

// The game's own sounds load through the mixer: the click as a chunk, the music (Ogg
// Vorbis) as streamed music.
TEST(GameSounds, EveryLibrarySoundLoads) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LoadResult r = loadLibrary(std::string(QV_ASSET_DIR) + "/game");
    ASSERT_TRUE(r.library) << r.error;
    ASSERT_EQ(r.library->sounds.count("bgSound"), 1u);
    test::Traces traces;
    MixerSound s(*r.library, &traces);
    ASSERT_TRUE(s.open());
    for (const auto& [name, path] : r.library->sounds) s.play(name, MixerSound::kForever);
    EXPECT_EQ(s.loadedCount(), int(r.library->sounds.size()));
    EXPECT_TRUE(traces.lines.empty()) << traces.lines.front();
    // The music streams on the mixer's music track; stopping all stops it too.
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(-1), 1);
    s.stopAll();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
}  // namespace qv::desktop
