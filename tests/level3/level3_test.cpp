// Level 3 played the way a player does, through the headless driver and the game's own
// asset library, beyond the walkthrough every level file gets (tests/levels): what its save
// holds, the selection that outlives a view, and the sliding mosaic. The steps played to get
// there are the chain of levels/level3/level.json.
#include <gtest/gtest.h>

#include <algorithm>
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
using walk::play;
using walk::Player;

void swapTiles(Player& p, int a, int b) {
    p.press(2, 5, "m" + std::to_string(a), 0);
    p.press(2, 5, "m" + std::to_string(b), 500);  // the 0.4 s slide
}

const walk::Chain& chain() {
    return walk::chainOf(3);
}

void playSteps(Player& p, int first, int last) {
    walk::playSteps(chain(), p, first, last);
}

Json readStore(const fs::path& dir, const std::string& name) {
    std::ifstream in(dir / (name + ".json"));
    if (!in) return nullptr;
    Json j;
    in >> j;
    return j;
}

class Level3Test : public walk::LevelTest {};

// The save of a run left midway holds level 3's own key and no key of a fourth scene, and
// no other level's store is written.
TEST_F(Level3Test, ItsSaveHoldsFolwercountAndLeavesTheOtherStoresAlone) {
    Player p;
    p.toLevel(3);
    p.newGame();
    playSteps(p, 1, 12);
    p.zoom(2, 2);  // saved with a zoom shot open
    p.homeYes();
    p.dump("home");
    DriverRun r = play(p, dir_);
    expectClean(r);
    EXPECT_TRUE(r.dump("home")["stores"]["Quorvel_03"]);

    Json saved = readStore(dir_, "Quorvel_03");
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["Folwercount"], 0);
    EXPECT_EQ(saved["CFRAME"], 2);
    EXPECT_EQ(saved["GME_TOPCOUNT"], 2);
    ASSERT_EQ(saved["COMPLETE_ARR3"].size(), 8u);  // the head and zoom shots 3.1 to 3.7
    EXPECT_EQ(saved["COMPLETE_ARR3"][3], 1);       // the sarcophagus, still asleep
    for (const char* absent : {"COMPLETE_ARR4", "ZOOM_COMPLETE_ARR4", "Z_6_CLIP4_HIT_ARR"})
        EXPECT_FALSE(saved.contains(absent)) << absent;
    for (const char* other : {"Quorvel_01", "Quorvel_02"}) {
        EXPECT_FALSE(r.dump("home")["stores"][other]) << other;
        EXPECT_TRUE(readStore(dir_, other).is_null()) << other;
    }
}

// Level 3 keeps a selected item while zoom shots close and scenes change, so it can be
// carried into another close-up; the other levels let it go whenever the view changes.
// Each level with a file is played along its own chain to the first item it gives that is
// not examined in the window; the item is chosen, the next step's zoom shot opened and
// closed, and another scene visited.
TEST_F(Level3Test, TheSelectionOutlivesClosingAZoomShotAndChangingSceneOnlyInLevel3) {
    std::vector<int> levels;
    for (const auto& [n, path] : walk::gameLibrary()->levelFiles) levels.push_back(n);
    ASSERT_NE(std::find(levels.begin(), levels.end(), 3), levels.end());
    for (int n : levels) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelFile& file = walk::levelFile(n);
        const auto& examined = file.desc.params.tables.GME_IN_WIN_ARR;
        const auto& steps = walk::chainFile(file).steps;
        size_t at = 0;
        int item = 0;
        for (; at + 1 < steps.size() && !item; ++at)
            for (int g : steps[at].gives)
                if (!item && std::find(examined.begin(), examined.end(), g) == examined.end())
                    item = g;
        ASSERT_NE(item, 0) << "the chain gives no item to carry";
        const auto& next = steps[at].actions;  // `at` is now the step after the one giving it
        auto zoom = std::find_if(next.begin(), next.end(), [](const ChainAction& a) {
            return a.kind == ChainAction::Kind::Zoom;
        });
        ASSERT_NE(zoom, next.end()) << "step " << steps[at].n << " opens no zoom shot";
        const int scenes = static_cast<int>(file.desc.scenes.size());

        Player p;
        p.toLevel(n);
        p.newGame();
        walk::playSteps(walk::chainOf(file), p, 1, steps[at - 1].n);
        p.select(item);
        p.dump("selected");
        p.zoom(zoom->scene, zoom->zoom);
        p.dump("zoom open");
        p.down();
        p.dump("zoom closed");
        p.go(zoom->scene < scenes ? zoom->scene + 1 : zoom->scene - 1);
        p.dump("other scene");
        DriverRun r = play(p, dir_ / std::to_string(n));
        expectClean(r);
        EXPECT_EQ(r.dump("selected")["level"]["selected"], item);
        const int expected = file.desc.params.deselectsSlots ? 0 : item;
        EXPECT_EQ(n == 3, expected == item) << "only level 3 keeps the selection";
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

// The great door's exit: the refresh after the keyhole's close starts the seal (m9), and
// the leaves (m10) stay at rest until the seal has turned and plays them.
TEST_F(Level3Test, TheSealTurnsBeforeTheDoorOpens) {
    Player p;
    p.toLevel(3);
    p.newGame();
    playSteps(p, 1, 24);
    p.wait(500);
    p.dump("seal turning", "level.Clip1.m9");
    p.dump("door waiting", "level.Clip1.m10");
    p.dump("flags while turning");
    p.wait(700);
    p.dump("seal done", "level.Clip1.m9");
    p.dump("door opening", "level.Clip1.m10");
    DriverRun r = play(p, dir_);
    expectClean(r);

    EXPECT_TRUE(r.dump("seal turning")["playing"]);
    EXPECT_EQ(r.dump("door waiting")["label"], "a1");
    EXPECT_FALSE(r.dump("door waiting")["playing"]);
    const Json& flags = r.dump("flags while turning")["level"]["HIT_ARR"];
    EXPECT_EQ(flags[31], 1);
    EXPECT_EQ(flags[32], 0);
    EXPECT_EQ(r.dump("seal done")["label"], "a3");
    EXPECT_GT(r.dump("door opening")["frame"], 1);
}

}  // namespace
}  // namespace qv
