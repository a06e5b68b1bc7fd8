// Level 3 played the way a player does, through the headless driver and the game's own
// asset library: the chain from a new game to the final page, a save continued after a
// restart, the selection that outlives a view, and the sliding mosaic.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/levels/walkthrough.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using walk::carried;
using walk::DriverRun;
using walk::expectClean;
using walk::ones;
using walk::play;
using walk::Player;
using walk::Step;

// The window pages are containers: a press opens the item, the one inside is taken.
void openPage(Player& p, int page, int examined, int inside) {
    p.examine(examined);
    p.tap("level.InWind.in_" + std::to_string(page) + ".clickmc");
    p.wait(800);
    p.tap("level.InWind.in_" + std::to_string(page) + ".obj" + std::to_string(inside) + "_0");
    p.wait(600);
    p.closeWindow();
}

// Swaps of neighbouring tiles that make the mosaic of 2.5 whole from its start.
const std::vector<std::pair<int, int>> kMosaicSwaps = {{1, 2}, {1, 4}, {2, 3}, {1, 2},
                                                       {5, 6}, {3, 6}, {4, 5}, {1, 4}};

void swapTiles(Player& p, int a, int b) {
    p.press(2, 5, "m" + std::to_string(a), 0);
    p.press(2, 5, "m" + std::to_string(b), 500);  // the 0.4 s slide
}

const walk::Chain& chain() {
    using P = Player;
    static const walk::Chain steps = {
        {1, [](P& p) { p.zoom(3, 4), p.press(3, 4, "clickmc"), p.down(); }, {1}, {}, {}},
        {2, [](P& p) { p.zoom(2, 3), p.dials(2, 3, {7, 6, 8}), p.take(2, 3, 1), p.down(); }, {2}, {1}, {}},
        {3, [](P& p) { openPage(p, 1, 1, 2); }, {3}, {2}, {1}},
        {4, [](P& p) { p.zoom(1, 3), p.use(1, 3, 2), p.down(); }, {4}, {}, {2}},
        {5, [](P& p) { p.zoom(3, 6), p.dials(3, 6, {3, 1, 2}), p.take(3, 6, 3), p.down(); }, {5}, {3}, {}},
        {6,
         [](P& p) {
             p.zoom(2, 5), p.use(2, 5, 3);
             for (auto [a, b] : kMosaicSwaps) swapTiles(p, a, b);
             p.wait(800);  // the picture is whole: the niche opens
             p.take(2, 5, 4), p.down();
         },
         {6, 7},
         {4},
         {3}},
        {7, [](P& p) { openPage(p, 2, 4, 5); }, {8}, {5}, {4}},
        {8, [](P& p) { p.zoom(1, 6), p.use(1, 6, 5), p.take(1, 6, 6), p.down(); }, {9}, {6}, {5}},
        {9, [](P& p) { p.zoom(3, 5), p.use(3, 5, 6), p.down(); }, {10}, {}, {6}},
        {10, [](P& p) { p.zoom(2, 4), p.dials(2, 4, {5, 4, 6}), p.take(2, 4, 7), p.down(); }, {11}, {7}, {}},
        {11, [](P& p) { p.zoom(1, 2), p.use(1, 2, 7), p.down(); }, {12}, {}, {7}},
        {12, [](P& p) { p.zoom(3, 7), p.pads(3, 7, {1, 2, 4, 3, 5, 6}), p.take(3, 7, 8), p.down(); }, {13}, {8}, {}},
        {13,
         [](P& p) { p.zoom(2, 2), p.use(2, 2, 8), p.press(2, 2, "clickmc", 1200), p.down(); },
         {14, 15},
         {},
         {8}},
        {14, [](P& p) { p.zoom(1, 1), p.dials(1, 1, {3, 4, 5, 2}), p.take(1, 1, 9), p.down(); }, {16}, {9}, {}},
        // The sun disc closes 3.2 by itself; its scene view then wakes the sarcophagus.
        {15, [](P& p) { p.zoom(3, 2), p.use(3, 2, 9); }, {17, 18, 19}, {}, {9}},
        {16, [](P& p) { p.zoom(3, 3), p.wait(800), p.down(); }, {20}, {}, {}},
        {17, [](P& p) { p.zoom(1, 8), p.dials(1, 8, {2, 3, 4}), p.take(1, 8, 10), p.down(); }, {21}, {10}, {}},
        {18, [](P& p) { openPage(p, 3, 10, 11); }, {22}, {11}, {10}},
        {19, [](P& p) { p.zoom(2, 6), p.use(2, 6, 11), p.down(); }, {23}, {}, {11}},
        {20, [](P& p) { p.zoom(1, 7), p.dials(1, 7, {4, 3}), p.take(1, 7, 12), p.down(); }, {24}, {12}, {}},
        {21, [](P& p) { p.zoom(2, 1), p.use(2, 1, 12), p.take(2, 1, 13), p.down(); }, {25}, {13}, {12}},
        {22,
         [](P& p) { p.zoom(3, 1), p.use(3, 1, 13), p.take(3, 1, 14), p.take(3, 1, 15), p.down(); },
         {26},
         {14, 15},
         {13}},
        {23,
         [](P& p) { p.zoom(1, 4), p.use(1, 4, 14), p.press(1, 4, "clickmc", 1200), p.down(); },
         {27, 28},
         {},
         {14}},
        // The great key turns (flag 29) ...
        {24, [](P& p) { p.zoom(1, 5), p.select(15), p.press(1, 5, "hitMc", 500); }, {29}, {}, {15}},
        // ... and 300 ms after it stops the close-up closes itself (30); the refresh starts
        // the seal (31), whose end opens the door (32) and hands over to the interlude.
        {25, [](P& p) { p.wait(1400); }, {30, 31, 32}, {}, {}},
    };
    return steps;
}

void playSteps(Player& p, int first, int last) {
    walk::playSteps(chain(), p, first, last);
}

// Level 3 keeps the selection across views, so the used item's parked slot may stay
// selected: only the flags, items and window are checked.
void expectSteps(const DriverRun& r, int first, int last) {
    walk::expectSteps(chain(), r, first, last, false);
}

Json readStore(const fs::path& dir, const std::string& name) {
    std::ifstream in(dir / (name + ".json"));
    if (!in) return nullptr;
    Json j;
    in >> j;
    return j;
}

class Level3Test : public walk::LevelTest {};

TEST_F(Level3Test, ANewGameFollowsTheChainToTheFinalPage) {
    Player p;
    p.toLevel(3);
    p.newGame();
    p.dump("start");
    playSteps(p, 1, 25);
    p.dump("left arrow", "level.LeftBtn");
    p.wait(3000);  // the interlude
    p.dump("end");
    DriverRun r = play(p, dir_);
    expectClean(r);

    const Json& start = r.dump("start")["level"];
    EXPECT_EQ(start["view"], "a1");
    EXPECT_TRUE(ones(start["HIT_ARR"]).empty());
    EXPECT_EQ(start["COMPLETE_ARR3"], Json::parse(R"(["", 0, 0, 1, 0, 0, 0, 0])"));
    expectSteps(r, 1, 25);

    // The door opened by itself: the arrows went, the interlude ran, the final page shows
    // and the finished level left no save behind; no other level's store was touched.
    EXPECT_FALSE(r.dump("left arrow")["visible"]);
    EXPECT_TRUE(r.dump("step 25")["shell"]["LevelCompletbg"]);
    EXPECT_EQ(std::count(r.traces.begin(), r.traces.end(), "ad here"), 1);
    walk::expectFinalPage(r, "end", 3);
    for (const char* other : {"Quorvel_01", "Quorvel_02"}) {
        EXPECT_FALSE(r.dump("end")["stores"][other]) << other;
        EXPECT_TRUE(readStore(dir_, other).is_null()) << other;
    }
}

TEST_F(Level3Test, ASaveMadeMidLevelContinuesAfterARestart) {
    Player first;
    first.toLevel(3);
    first.newGame();
    playSteps(first, 1, 12);
    first.zoom(2, 2);  // saved with a zoom shot open
    first.homeYes();
    first.dump("home");
    DriverRun before = play(first, dir_);
    expectClean(before);
    expectSteps(before, 12, 12);
    EXPECT_TRUE(before.dump("home")["stores"]["Quorvel_03"]);

    // The store holds level 3's keys, its own Folwercount among them, and no fourth scene.
    Json saved = readStore(dir_, "Quorvel_03");
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["Folwercount"], 0);
    EXPECT_EQ(saved["CFRAME"], 2);
    EXPECT_EQ(saved["GME_TOPCOUNT"], 2);
    for (const char* absent : {"COMPLETE_ARR4", "ZOOM_COMPLETE_ARR4", "Z_6_CLIP4_HIT_ARR"})
        EXPECT_FALSE(saved.contains(absent)) << absent;
    for (const char* other : {"Quorvel_01", "Quorvel_02"})
        EXPECT_TRUE(readStore(dir_, other).is_null()) << other;

    Player second(2);
    second.toLevel(3);
    second.continueGame(2);
    second.dump("continued");
    second.down();
    playSteps(second, 13, 25);
    second.wait(3000);
    second.dump("end");
    DriverRun after = play(second, dir_);
    expectClean(after);

    const Json& cont = after.dump("continued")["level"];
    const Json& atSave = before.dump("step 12")["level"];
    EXPECT_EQ(cont["view"], "a2");
    EXPECT_EQ(cont["GME_TOPCOUNT"], 2);
    EXPECT_EQ(cont["Folwercount"], 0);
    EXPECT_EQ(cont["HIT_ARR"], atSave["HIT_ARR"]);
    EXPECT_EQ(cont["OBJECTTAKE_ARR"], atSave["OBJECTTAKE_ARR"]);
    EXPECT_EQ(cont["GAME_Arr"], atSave["GAME_Arr"]);
    expectSteps(after, 13, 25);
    walk::expectFinalPage(after, "end", 3);
    EXPECT_TRUE(readStore(dir_, "Quorvel_03").is_null() || readStore(dir_, "Quorvel_03").empty());
}

// Level 3 keeps a selected item while zoom shots close and scenes change, so it can be
// carried into another close-up; level 1 lets it go whenever the view changes.
TEST_F(Level3Test, TheSelectionOutlivesClosingAZoomShotAndChangingSceneOnlyInLevel3) {
    struct Case {
        int level;
        std::function<void(Player&)> getItem;  // leaves the player in scene `scene` with it
        int item;
        int scene;
        std::pair<int, int> zoomShot;  // opened and closed with the item selected
        bool kept;
    };
    const std::vector<Case> cases = {
        {3, [](Player& p) { playSteps(p, 1, 5); }, 3, 3, {3, 5}, true},
        {1,
         [](Player& p) {
             p.zoom(3, 2), p.press(3, 2, "clickmc"), p.take(3, 2, 1), p.take(3, 2, 2), p.down();
         },
         1, 3, {3, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Player p;
        p.toLevel(c.level);
        p.newGame();
        c.getItem(p);
        p.go(c.scene);
        p.select(c.item);
        p.dump("selected");
        p.zoom(c.zoomShot.first, c.zoomShot.second);
        p.dump("zoom open");
        p.down();
        p.dump("zoom closed");
        p.go(c.scene - 1);
        p.dump("other scene");
        DriverRun r = play(p, dir_ / std::to_string(c.level));
        expectClean(r);
        EXPECT_EQ(r.dump("selected")["level"]["selected"], c.item);
        const int expected = c.kept ? c.item : 0;
        for (const char* after : {"zoom open", "zoom closed", "other scene"})
            EXPECT_EQ(r.dump(after)["level"]["selected"], expected) << after;
    }
}

TEST_F(Level3Test, TheSelectedItemIsUsedInACloseUpOpenedAfterItWasChosen) {
    Player p;
    p.toLevel(3);
    p.newGame();
    playSteps(p, 1, 5);
    p.select(3);  // chosen in scene 3, used in scene 2 without choosing it again
    p.go(2);
    p.zoom(2, 5);
    p.press(2, 5, "hitMc", 1200);
    p.dump("used");
    DriverRun r = play(p, dir_);
    expectClean(r);
    const Json& level = r.dump("used")["level"];
    EXPECT_EQ(level["HIT_ARR"][6], 1);
    EXPECT_EQ(carried(level).count(3), 0u);
}

// The mosaic of 2.5: a second press on a tile that is not a neighbour of the first (or on
// the first again) swaps nothing; a neighbour swaps the two pictures after the slide; leaving
// the close-up and coming back shows the start pictures again.
TEST_F(Level3Test, TheMosaicSwapsOnlyNeighboursAndStartsAgainOnReentry) {
    const std::string board = Player::sub(2, 5);
    auto frames = [&](Player& p, const std::string& name) {
        for (int i = 1; i <= 6; ++i)
            p.dump(name + " m" + std::to_string(i), board + ".m" + std::to_string(i));
    };
    Player p;
    p.toLevel(3);
    p.newGame();
    playSteps(p, 1, 5);
    p.zoom(2, 5);
    p.use(2, 5, 3);
    frames(p, "start");
    swapTiles(p, 1, 6);  // 6 is no neighbour of 1
    frames(p, "not neighbours");
    swapTiles(p, 2, 2);  // the same tile twice
    frames(p, "same tile");
    p.press(2, 5, "m5", 0);
    p.press(2, 5, "m2", 200);  // halfway through the slide
    p.dump("sliding");
    p.wait(300);
    frames(p, "neighbours");
    p.down();
    p.zoom(2, 5);
    p.wait(100);
    frames(p, "again");
    p.dump("state");
    DriverRun r = play(p, dir_);
    expectClean(r);

    auto shown = [&](const std::string& name) {
        std::vector<int> v;
        for (int i = 1; i <= 6; ++i) v.push_back(r.dump(name + " m" + std::to_string(i))["frame"]);
        return v;
    };
    const std::vector<int> start = {1, 3, 4, 2, 5, 6};
    EXPECT_EQ(shown("start"), start);
    EXPECT_EQ(shown("not neighbours"), start);
    EXPECT_EQ(shown("same tile"), start);
    EXPECT_FALSE(r.dump("sliding")["input"]);
    EXPECT_EQ(shown("neighbours"), (std::vector<int>{1, 5, 4, 2, 3, 6}));
    EXPECT_EQ(shown("again"), start);
    EXPECT_EQ(r.dump("state")["level"]["HIT_ARR"][7], 0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(r.dump("again m" + std::to_string(i))["filters"].empty()) << "m" << i;
}

}  // namespace
}  // namespace qv
