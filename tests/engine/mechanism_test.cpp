// Mechanisms: sliding pieces, scene animations, the exit sequence, scene overlays, and the
// final page's ways out.
#include <algorithm>

#include "tests/engine/play.h"
#include "tests/engine/support.h"

namespace qv::test {
namespace {

std::vector<int> tiles(const Harness& h) {
    std::vector<int> f;
    for (int i = 1; i <= 3; ++i) f.push_back(h.frameOf(sub(h, 3) + ".m" + std::to_string(i)));
    return f;
}

void openBoard(Harness& h) {
    h.newGame();
    ASSERT_NO_FATAL_FAILURE(goScene(h, 2));
    h.openZoom(3);
    press(h, 3, "clickmc", 1);
}

struct SlideCase {
    const char* name;
    const char* first;
    const char* second;
    std::vector<int> after;  // pictures of tiles 1..3 once it has settled
};

void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << c.name;
}

class Sliding : public ::testing::TestWithParam<SlideCase> {};

// Two neighbours swap pictures after the slide; any other second press swaps nothing and
// clears the selection 50 ms later. Tiles always end at their home places.
TEST_P(Sliding, SecondPressSwapsOnlyNeighbours) {
    Harness h;
    ASSERT_NO_FATAL_FAILURE(openBoard(h));
    ASSERT_EQ(tiles(h), (std::vector<int>{3, 1, 2}));
    std::vector<std::pair<double, double>> home;
    for (int i = 1; i <= 3; ++i) {
        DisplayObject* t = h.find(sub(h, 3) + ".m" + std::to_string(i));
        home.emplace_back(t->x(), t->y());
    }
    press(h, 3, GetParam().first, 0);
    EXPECT_FALSE(h.find(sub(h, 3) + "." + GetParam().first)->filters().empty());
    press(h, 3, GetParam().second, 0);
    h.wait(450);
    EXPECT_EQ(tiles(h), GetParam().after);
    for (int i = 1; i <= 3; ++i) {
        DisplayObject* t = h.find(sub(h, 3) + ".m" + std::to_string(i));
        EXPECT_EQ(std::make_pair(t->x(), t->y()), home[static_cast<size_t>(i - 1)]) << i;
        EXPECT_TRUE(t->filters().empty()) << i;
    }
    EXPECT_TRUE(h.rt->inputOn());
    EXPECT_FALSE(h.st().hit(11));
    // The selection is clear: the next two neighbours swap.
    press(h, 3, "m1", 0);
    press(h, 3, "m2", 0);
    h.wait(450);
    std::vector<int> next = GetParam().after;
    std::swap(next[0], next[1]);
    EXPECT_EQ(tiles(h), next);
    expectClean(h);
}

INSTANTIATE_TEST_SUITE_P(Presses, Sliding,
                         ::testing::Values(SlideCase{"Neighbours", "m1", "m2", {1, 3, 2}},
                                           SlideCase{"NotNeighbours", "m1", "m3", {3, 1, 2}},
                                           SlideCase{"SameTile", "m2", "m2", {3, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

using Mechanisms = EngineTest;

TEST_F(Mechanisms, SlidingRestartsOnEntryAndOffersItsItemWhenSolved) {
    ASSERT_NO_FATAL_FAILURE(openBoard(h));
    press(h, 3, "m1", 0);
    press(h, 3, "m2", 0);
    h.wait(200);
    // Mid-slide: the first tile is on its way to the second's place; input waits.
    EXPECT_FALSE(h.rt->inputOn());
    EXPECT_GT(h.find(sub(h, 3) + ".m1")->x(), 160);
    h.wait(250);
    h.down();
    press(h, 3, "clickmc", 1);
    EXPECT_EQ(tiles(h), (std::vector<int>{3, 1, 2}));
    h.down();
    h.down();
    ASSERT_NO_FATAL_FAILURE(solveSliding(h));
    EXPECT_TRUE(h.st().hit(11));
    EXPECT_TRUE(h.st().taken(6));
}

// A scene animation plays once; every later entry takes it straight to its end, whose
// effect runs again (here: input on, the lamp lit).
TEST_F(Mechanisms, SceneAnimationPlaysOnceThenRestsOnItsEnd) {
    h.newGame();
    ASSERT_NO_FATAL_FAILURE(takeKey(h));
    ASSERT_NO_FATAL_FAILURE(openLid(h));
    ASSERT_TRUE(h.st().hit(7));
    ASSERT_NO_FATAL_FAILURE(goScene(h, 2));
    h.level->state().setComplete(1, 5, 1);  // shows the end re-enables it again
    ASSERT_TRUE(h.tap("level.LeftBtn"));
    h.frame(2);
    EXPECT_EQ(h.label("level.Clip1.m3.m3_2.lid"), "a3");
    EXPECT_EQ(h.frameOf("level.Clip1.m3.m3_2.lid"), 5);
    EXPECT_TRUE(h.rt->inputOn());
    EXPECT_EQ(h.label("level.Clip1.LampMc"), "a3");
    EXPECT_EQ(h.st().complete(1, 5), 0);
}

TEST_F(Mechanisms, OverlayFollowsTheFlagsOnEveryRefresh) {
    h.newGame();
    EXPECT_EQ(h.label("level.Clip1.LampMc"), "a1");
    h.level->state().setHit(6);
    ASSERT_NO_FATAL_FAILURE(goScene(h, 2));
    ASSERT_NO_FATAL_FAILURE(goScene(h, 1));
    EXPECT_EQ(h.label("level.Clip1.LampMc"), "a2");
    // The lid starts on flag 6 and sets flag 7; its end chooses the lamp again.
    h.frame(10);
    EXPECT_TRUE(h.st().hit(7));
    EXPECT_EQ(h.label("level.Clip1.LampMc"), "a3");
    ASSERT_NO_FATAL_FAILURE(goScene(h, 2));
    ASSERT_NO_FATAL_FAILURE(goScene(h, 1));
    EXPECT_EQ(h.label("level.Clip1.LampMc"), "a3");
}

void finish(Harness& h) {
    h.newGame();
    ASSERT_NO_FATAL_FAILURE(playToExit(h));
    ASSERT_NO_FATAL_FAILURE(useOn(h, 5, 7));
    h.wait(3000);
    ASSERT_EQ(h.dump()["view"], "FinalPage");
}

// The interlude ends twice (its "a4" and the 700 ms continuation): the final page is the
// same after both.
TEST_F(Mechanisms, ExitSequenceReachesTheFinalPageThroughTheInterlude) {
    ASSERT_NO_FATAL_FAILURE(finish(h));
    EXPECT_EQ(h.shell->count("interlude end"), 2);
    Json d = h.dump();
    EXPECT_EQ(d["TIMECNT"], 480);
    EXPECT_EQ(d["CFRAME"], 1);
    EXPECT_EQ(d["GAME_Arr"], Json::array());
    EXPECT_TRUE(h.clip("nMc")->visible());
    EXPECT_EQ(h.label("nMc"), "a1");
    EXPECT_FALSE(h.flags().GAME_STARTED);
    EXPECT_EQ(h.sounds.log.back(), "stopped");
    // Timers are stopped: nothing counts on the final page.
    int score = h.st().Score;
    h.wait(3000);
    EXPECT_EQ(h.st().Score, score);
}

// Saved after the exit started (the app went to the background): continuing goes straight
// to the final page when the exit's scene is entered.
TEST_F(Mechanisms, ContinueAfterTheExitStartedGoesToTheFinalPage) {
    h.newGame();
    ASSERT_NO_FATAL_FAILURE(playToExit(h));
    ASSERT_NO_FATAL_FAILURE(useOn(h, 5, 7));
    h.wait(400);
    h.frame(2);
    ASSERT_TRUE(h.st().hit(15));
    h.level->SAVE_FUN();
    h.newController();
    h.shell->Main_EnabledFunc();  // as after an app start
    ASSERT_TRUE(h.tap("level.loadbtn"));
    h.frame(3);
    EXPECT_EQ(h.dump()["view"], "FinalPage");
    EXPECT_TRUE(h.flags().levelEnd(1));
    EXPECT_TRUE(h.rt->inputOn());
    EXPECT_TRUE(h.rt->store("Quorvel_01").isEmpty());
}

TEST_F(Mechanisms, PlayAgainReturnsToAStartPageWithoutContinue) {
    ASSERT_NO_FATAL_FAILURE(finish(h));
    ASSERT_TRUE(h.tap("level.again_btn"));
    h.frame();
    EXPECT_EQ(h.dump()["view"], "StartPage");
    EXPECT_EQ(h.frameOf("level.loadbtn"), 2);
    EXPECT_EQ(h.st().Score, 0);
    EXPECT_EQ(h.st().TIMECNT, 480);
    h.newGame();
    h.wait(2000);
    EXPECT_EQ(h.st().TIMECNT, 478);
}

TEST_F(Mechanisms, NextLevelEmptiesTheSlotForTheLevelSelectScreen) {
    ASSERT_NO_FATAL_FAILURE(finish(h));
    h.sounds.log.clear();
    ASSERT_TRUE(h.tap("level.NextLevel"));
    EXPECT_EQ(h.shell->count("emptySlot 1"), 1);
    EXPECT_EQ(h.shell->count("Level_next"), 1);
    EXPECT_EQ(h.sounds.count("Button"), 1);
    EXPECT_TRUE(h.rt->store("Quorvel_01").isEmpty());
}

TEST_F(Mechanisms, HomeNoOnTheFinalPageStartsTheMusic) {
    ASSERT_NO_FATAL_FAILURE(finish(h));
    ASSERT_TRUE(h.tap("level.HOME_BTN"));
    EXPECT_TRUE(h.flags().HOME_PRESSED);
    ASSERT_TRUE(h.tap("level.HomeMc.hmeNoBtn"));
    EXPECT_EQ(h.sounds.log.back(), "bgSound loop");
    EXPECT_FALSE(h.flags().HOME_PRESSED);
}

}  // namespace
}  // namespace qv::test
