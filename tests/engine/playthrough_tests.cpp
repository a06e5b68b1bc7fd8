// The whole test level from new game to the final page, the way a player goes.
#include <algorithm>

#include "tests/engine/harness.h"
#include "tests/engine/play.h"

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
    EXPECT_TRUE(h.flags().GAME_LEVEL1_END);
    EXPECT_FALSE(h.flags().GAME_STARTED);
    EXPECT_TRUE(h.rt->store("Quorvel_01").isEmpty());
    EXPECT_EQ(h.text("level.total_txt"), std::to_string(h.st().Score));
    EXPECT_GT(h.st().Score, 0);
}

}  // namespace
}  // namespace qv::test
