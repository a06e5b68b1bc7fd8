// Library sounds through the mixer, on SDL's dummy audio device.
#include "platform/desktop/mixer_sound.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/common/pack_file.h"
#include "tests/platform/support.h"

namespace qv::desktop {
namespace {

TEST(MixerLoops, RuntimeCountsBecomeExtraRepeats) {
    struct Case {
        int loops, mixer;
    };
    // SDL_mixer counts repeats after the first play of a chunk, so 5 plays become 4. Zero and
    // negative counts still play once, and -1 means endless, which INT_MAX also becomes.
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

// For music SDL_mixer counts whole plays, so 3 stays 3 and 0 is raised to 1. Streaming is chosen
// by the file name's ending in either case, and the dot is needed: a bare "ogg" does not count.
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
    // WAV numbers are stored low byte first, whatever the byte order of the machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        w.push_back(char(v & 0xff));
        w.push_back(char(v >> 8));
    };
    w += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 44,100 bytes of samples.
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second: 22,050 samples of 2 bytes on one channel. The next two fields are the
    // bytes per sample frame and the bits per sample.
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
        // SDL reads this when its audio starts, so it must be set before a test plays its first
        // sound.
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
    EXPECT_EQ(s.loadedCount(), 0);
    // An endless sound cannot run out before the channels are counted.
    s.play("Click", MixerSound::kForever);
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.loadedCount(), 1);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // A second play shares the chunk already loaded but takes a channel of its own.
    s.play("Click", 3);
    EXPECT_EQ(s.loadedCount(), 1);
    EXPECT_EQ(Mix_Playing(-1), 2);
    s.stopAll();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(traces.lines.empty());
}

TEST_F(Mixer, TheDeviceOpensAtTheFirstSoundAndClosesAfterALongSilence) {
    // Declared before the mixer, so that the counter outlives the callback that refers to it.
    int woken = 0;
    MixerSound s(library, &traces, [&woken] { ++woken; });
    EXPECT_FALSE(s.open());  // nothing has sounded yet
    s.update(1000);
    EXPECT_FALSE(s.closeDue());
    s.play("Click", MixerSound::kForever);
    ASSERT_TRUE(s.open());
    // While anything sounds the device stays, however long.
    s.update(1000);
    s.update(1000 + 10 * MixerSound::kLinger);
    EXPECT_TRUE(s.open());
    EXPECT_FALSE(s.closeDue());
    s.stopAll();
    EXPECT_GE(woken, 1);  // the loop hears that a sound ended
    // The silence is timed from the first update that finds nothing sounding, here 50,000, and not
    // from stopAll, which is given no time.
    s.update(50'000);
    ASSERT_EQ(s.closeDue(), 50'000 + MixerSound::kLinger);
    s.update(50'000 + MixerSound::kLinger - 1);
    EXPECT_TRUE(s.open());
    // A sound in the silence starts it afresh.
    s.play("Click", 0);
    s.stopAll();
    // The old deadline passes without closing. The short sound cleared it, so this update starts a
    // new wait that ends one kLinger later.
    s.update(50'000 + MixerSound::kLinger);
    EXPECT_TRUE(s.open());
    s.update(50'000 + 2 * MixerSound::kLinger);
    EXPECT_FALSE(s.open());
    EXPECT_FALSE(s.closeDue());
    // The next sound opens it again, and what was decoded is used again.
    s.play("Click", 0);
    EXPECT_TRUE(s.open());
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(s.loadedCount(), 1);
    EXPECT_TRUE(traces.lines.empty());
}

TEST_F(Mixer, AnUnreadableSoundIsReportedOnceAndStaysSilent) {
    MixerSound s(library, &traces);
    s.play("Broken", 0);
    s.play("Broken", 0);
    // The device opens even though the file cannot be decoded; the failure concerns this sound
    // alone.
    EXPECT_TRUE(s.open());
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(s.loadedCount(), 0);
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_EQ(traces.lines[0].rfind("cannot load sound 'Broken' from " + dir / "broken.wav", 0), 0u)
        << traces.lines[0];
}

TEST_F(Mixer, WithoutAnAudioDeviceEverythingIsSilentlyIgnored) {
    setenv("SDL_AUDIODRIVER", "quorvel-no-such-driver", 1);
    MixerSound s(library, &traces);
    testing::internal::CaptureStderr();
    s.play("Click", 0);
    s.play("Click", 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.open());
    EXPECT_TRUE(s.unavailable());
    // Said once, at the first sound, in the trace (a window shows it with --verbose).
    EXPECT_EQ(said, "");
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_EQ(traces.lines[0].rfind("sound is off: ", 0), 0u) << traces.lines[0];
    s.stopAll();
    s.update(100'000);
    EXPECT_EQ(s.loadedCount(), 0);
    EXPECT_EQ(traces.lines.size(), 1u);
}

// ALSA with no usable configuration fails as on a machine without a sound card, and says
// so in its own lines on stderr: held back unless asked for (a window's --verbose).
TEST_F(Mixer, TheAudioLibrariesOwnLinesAreHeldBackWhenQuiet) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", (dir / "no-such-alsa.conf").c_str(), 1);
    for (bool quiet : {true, false}) {
        SCOPED_TRACE(quiet ? "quiet" : "verbose");
        traces.lines.clear();
        MixerSound s(library, &traces, {}, quiet);
        testing::internal::CaptureStderr();
        s.play("Click", 0);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s.unavailable());
        EXPECT_EQ(said.empty(), quiet) << said;
        ASSERT_EQ(traces.lines.size(), 1u);
        EXPECT_EQ(traces.lines[0].rfind("sound is off: ", 0), 0u) << traces.lines[0];
        // Standard error is back where it was.
        testing::internal::CaptureStderr();
        std::fputs("after\n", stderr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
    }
    unsetenv("ALSA_CONFIG_PATH");
}

// The game's own sounds load through the mixer: the click and the effects as chunks, the
// music (Ogg Vorbis) as streamed music; from the files of the folder and from the bytes of the
// pack.
TEST(GameSounds, EveryLibrarySoundLoads) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "pack" : "folder");
        LoadResult r = packed ? loadLibraryPackFile(std::string(QV_PACK_DIR) + "/game.pack")
                              : loadLibrary(std::string(QV_ASSET_DIR) + "/game");
        ASSERT_TRUE(r.library) << r.error;
        EXPECT_EQ(r.library->soundData.size(), packed ? r.library->sounds.size() : 0u);
        ASSERT_EQ(r.library->sounds.count("bgSound"), 1u);
        test::Traces traces;
        MixerSound s(*r.library, &traces);
        for (const auto& [name, path] : r.library->sounds) s.play(name, MixerSound::kForever);
        ASSERT_TRUE(s.open());
        EXPECT_EQ(s.loadedCount(), int(r.library->sounds.size()));
        EXPECT_TRUE(traces.lines.empty()) << traces.lines.front();
        // The music streams on the mixer's music track, every effect (a WAV) on a channel
        // of its own beside it; stopping all stops them all.
        int effects = 0;
        for (const auto& [name, path] : r.library->sounds) effects += path.ends_with(".wav");
        EXPECT_GE(effects, 2);
        EXPECT_EQ(effects, int(r.library->sounds.size()) - 1);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(Mix_Playing(-1), effects);
        s.stopAll();
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
}

// Music alone keeps the device open; closed, it is opened again with the device.
TEST(GameSounds, PlayingMusicIsSoundingAndReopensAfterTheDeviceCloses) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LoadResult r = loadLibrary(std::string(QV_ASSET_DIR) + "/game");
    ASSERT_TRUE(r.library) << r.error;
    test::Traces traces;
    MixerSound s(*r.library, &traces);
    s.play("bgSound", MixerSound::kForever);
    ASSERT_TRUE(s.open());
    // No channel is busy, so only the music can be what keeps the device open below.
    ASSERT_EQ(Mix_Playing(-1), 0);
    s.update(1000);
    s.update(1000 + 10 * MixerSound::kLinger);
    EXPECT_TRUE(s.open());
    EXPECT_FALSE(s.closeDue());
    s.stopAll();
    s.update(100'000);
    EXPECT_EQ(s.closeDue(), 100'000 + MixerSound::kLinger);
    s.update(100'000 + MixerSound::kLinger);
    EXPECT_FALSE(s.open());
    // Music is dropped when the device closes, unlike a decoded chunk, which stays counted. The
    // next play has to load it again.
    EXPECT_EQ(s.loadedCount(), 0);
    s.play("bgSound", MixerSound::kForever);
    EXPECT_TRUE(s.open());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(s.loadedCount(), 1);
    EXPECT_TRUE(traces.lines.empty()) << traces.lines.front();
}

}  // namespace
}  // namespace qv::desktop
