// Level 2 played through the headless driver with the game's own library: the torch
// (item 3), which lights the dark niche of zoom shot 1.3 without being used up, and the
// message board 3.5, out of reach until the blind over it is rolled up; the exit door
// beside the locker of 4.7. The level's walkthrough and its save and continue are the
// generic ones of tests/levels, driven by the chain in levels/level2/level.json.
#include <gtest/gtest.h>

#include <string>

#include "tests/levels/walkthrough.h"

namespace qv::walk {
namespace {

constexpr int kTorch = 3;
const char* const kTorchSlot = "level.PAN_MC.CONT_MC.md3";

class Level2Torch : public LevelTest {};

TEST_F(Level2Torch, StaysInThePanelAfterEachUseAndLeavesItWhenTheSeaChestOpens) {
    const LevelFile& level = levelFile(2);
    const Chain chain = chainOf(level);
    const int nicheLit = level.desc.flag("niche_lit");
    const int chestOpen = level.desc.flag("sea_chest_open");
    ASSERT_GT(nicheLit, 0);
    ASSERT_GT(chestOpen, 0);

    Player p;
    p.toLevel(2);
    p.newGame();
    playSteps(chain, p, 1, 5);  // to the torch, taken out of the little box
    p.zoom(1, 3);
    for (const std::string use : {"1", "2"}) {
        p.use(1, 3, kTorch);  // the niche lights up for a few seconds
        p.dump("lit " + use, kTorchSlot);
        p.wait(3500);
        p.dump("after " + use);
        p.dump("slot after " + use, kTorchSlot);
    }
    p.down();
    p.dump("closed");
    playSteps(chain, p, 7, 7);  // the sea chest opened with the niche's signs
    p.dump("slot when solved", kTorchSlot);
    DriverRun r = play(p, dir_);
    expectClean(r);

    for (const std::string use : {"1", "2"}) {
        SCOPED_TRACE("use " + use);
        // While the niche is lit the torch's slot is hidden, and keeps its place.
        EXPECT_FALSE(r.dump("lit " + use)["visible"]);
        const Json& after = r.dump("after " + use);
        EXPECT_TRUE(carried(after["level"]).count(kTorch));
        EXPECT_EQ(after["level"]["selected"], 0);
        EXPECT_TRUE(ones(after["level"]["HIT_ARR"]).count(nicheLit));
        EXPECT_TRUE(after["input"]);
        // It comes back unselected, ready for another use.
        const Json& slot = r.dump("slot after " + use);
        EXPECT_TRUE(slot["visible"]);
        EXPECT_EQ(slot["frame"], 1);
    }
    // Closed again, the niche still reacts: it is done only with the sea chest.
    EXPECT_EQ(r.dump("closed")["level"]["COMPLETE_ARR1"][3], 0);

    const Json& solved = r.dump("step 7")["level"];
    EXPECT_TRUE(ones(solved["HIT_ARR"]).count(chestOpen));
    EXPECT_FALSE(carried(solved).count(kTorch));
    EXPECT_TRUE(takenItems(solved).count(kTorch));
}

class Level2Board : public LevelTest {};

TEST_F(Level2Board, StaysShutUntilTheBlindIsRolledUp) {
    const LevelFile& level = levelFile(2);
    const Chain chain = chainOf(level);
    Player p;
    p.toLevel(2);
    p.newGame();
    playSteps(chain, p, 1, 10);  // to the crank handle, not yet used
    p.go(3);
    p.tap("level.Clip3.m5");
    p.wait(200);
    p.dump("tapped");
    p.dump("board", "level.Clip3.m5");
    DriverRun r = play(p, dir_);
    expectClean(r);

    const Json& tapped = r.dump("tapped")["level"];
    EXPECT_EQ(r.dump("board")["label"], "a1");
    EXPECT_TRUE(tapped["DOWN_CLIP"].is_null());
    EXPECT_FALSE(ones(tapped["HIT_ARR"]).count(level.desc.flag("morse_board_read")));
    EXPECT_FALSE(ones(tapped["HIT_ARR"]).count(level.desc.flag("blind_rolled_up")));
}

// The locker beside the exit door is a spot of its own: a press on the exit door (which
// opens only by the master switch) opens nothing, a press on the locker its close-up.
class Level2Doors : public LevelTest {};

TEST_F(Level2Doors, APressOnTheExitDoorIsNotTheLockers) {
    Player p;
    p.toLevel(2);
    p.newGame();
    p.go(4);
    const char* const exitDoor[][2] = {{"430", "300"}, {"380", "130"}, {"490", "380"}};
    for (const auto& at : exitDoor) {
        p.cmd(std::string("tap ") + at[0] + " " + at[1]);
        p.wait(300);
        p.dump(std::string("door ") + at[0] + "," + at[1], "level.Clip4.m7");
        p.dump(std::string("after door ") + at[0] + "," + at[1]);
    }
    p.tap("level.Clip4.m7");
    p.wait(300);
    p.dump("locker", "level.Clip4.m7");
    DriverRun r = play(p, dir_);
    expectClean(r);

    for (const auto& at : exitDoor) {
        const std::string name = std::string("door ") + at[0] + "," + at[1];
        SCOPED_TRACE(name);
        EXPECT_EQ(r.dump(name)["label"], "a1");
        EXPECT_TRUE(r.dump("after " + name)["level"]["DOWN_CLIP"].is_null());
    }
    EXPECT_EQ(r.dump("locker")["label"], "a2");
}

}  // namespace
}  // namespace qv::walk
