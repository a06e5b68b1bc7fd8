// The whole test level from new game to the final page, the way a player goes.
#include <algorithm>

#include "tests/engine/play.h"
#include "tests/engine/support.h"

namespace qv::test {
namespace {

using Playthrough = EngineTest;

TEST_F(Playthrough, NewGameToFinalPage) {
    h.newGame();
    playToExit(h);
    // The exit door: item 7 on 2.5, the automatic close, the door, the interlude.
    ASSERT_NO_FATAL_FAILURE(useOn(h, 5, 7));
    EXPECT_TRUE(h.st().hit(13));
    h.wait(400);
    EXPECT_TRUE(h.st().hit(14));
    EXPECT_EQ(h.st().GME_TOPCOUNT, 0);
    h.frame(3);
    EXPECT_TRUE(h.flags().LevelCompletbg);
    EXPECT_TRUE(h.st().hit(15));
    EXPECT_FALSE(h.find("level.LeftBtn")->visible());
    EXPECT_FALSE(h.rt->inputOn());
    h.wait(1000);
    EXPECT_EQ(std::count(h.traces.lines.begin(), h.traces.lines.end(), "ad here"), 1);
    EXPECT_EQ(h.shell->count("interlude a3"), 1);
    EXPECT_EQ(h.dump()["view"], "FinalPage");
    EXPECT_TRUE(h.rt->inputOn());
    EXPECT_TRUE(h.flags().levelEnd(1));
    EXPECT_FALSE(h.flags().GAME_STARTED);
    EXPECT_TRUE(h.rt->store("Quorvel_01").isEmpty());
    EXPECT_EQ(h.text("level.total_txt"), std::to_string(h.st().Score));
    EXPECT_GT(h.st().Score, 0);
}

// Each thing done plays its sound, through the effects switch: with effects off the same
// run is silent but for the music.
class SuccessSounds : public ::testing::TestWithParam<bool> {};

TEST_P(SuccessSounds, FollowWhatSucceedsAndTheEffectsSwitch) {
    const bool effectsOn = GetParam();
    Harness h;
    h.newGame();
    if (!effectsOn) {
        ASSERT_TRUE(h.tap("level.MUTE_BTN"));
        ASSERT_TRUE(h.tap("level.MuteMc.e_snd"));
        ASSERT_TRUE(h.tap("level.MuteMc.cls"));
    }
    h.sounds.log.clear();
    playToExit(h);
    // The final page resets the record: count the items while they are still taken.
    const int taken = static_cast<int>(std::count_if(
        h.st().OBJECTTAKE_ARR.begin(), h.st().OBJECTTAKE_ARR.end(), [](int v) { return v == 1; }));
    ASSERT_GT(taken, 0);
    ASSERT_NO_FATAL_FAILURE(useOn(h, 5, 7));
    h.wait(400);
    h.frame(3);
    h.wait(1000);
    ASSERT_EQ(h.dump()["view"], "FinalPage");
    for (const char* name : {"Take", "Land", "Use", "Dial", "Pad", "Solved", "Open", "Complete"})
        EXPECT_EQ(h.sounds.count(name) > 0, effectsOn) << name;
    if (effectsOn) {
        // Every item taken flies into the panel; the level ends once.
        EXPECT_EQ(h.sounds.count("Take"), taken);
        EXPECT_EQ(h.sounds.count("Land"), taken);
        EXPECT_EQ(h.sounds.count("Complete"), 1);
        // A take sounds before its landing.
        auto take = std::find(h.sounds.log.begin(), h.sounds.log.end(), "Take");
        auto land = std::find(h.sounds.log.begin(), h.sounds.log.end(), "Land");
        EXPECT_LT(take, land);
    }
    EXPECT_EQ(h.sounds.count("Button"), 0);
}

INSTANTIATE_TEST_SUITE_P(Effects, SuccessSounds, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace qv::test
