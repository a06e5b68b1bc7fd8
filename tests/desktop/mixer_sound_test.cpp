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

}  // namespace
}  // namespace qv::desktop
