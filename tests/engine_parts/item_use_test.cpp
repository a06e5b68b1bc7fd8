// Using a selected item on a target through the one-target register.
#include <gtest/gtest.h>

#include "tests/engine_parts/support.h"

namespace qv::test {
namespace {

// Checks how a selected inventory item is used on a target clip through the register HIT_ID and
// HIT_PARENT_CLIP. Setup takes items 1, 2 and 3, so tests start with the order {3, 2, 1}. A use
// needs the target armed, the matching slot selected, and then a press on the target's hitMc;
// success plays the target on from frame 1. Misses are judged by what stays unchanged: order,
// selection, frame and register.
class Use : public testing::Test {
  protected:
    void SetUp() override {
        L.startRun();
        for (int n : {1, 2, 3}) {
            L.press("shelf.obj" + std::to_string(n) + "_0");
            L.wait(600);
        }
    }
    void select(int n) {
        L.pressDown("PAN_MC.CONT_MC.md" + std::to_string(n));
        L.rt->pointerUp(0, 0);
    }

    FakeLevel L;
};

TEST_F(Use, RightItemIsUsedUpAndTheTargetPlaysOn) {
    L.use->armForItem(*L.clip("tgt"), 1, "a1");
    EXPECT_TRUE(L.at("tgt.hitMc")->handCursor());
    EXPECT_EQ(L.st.run.HIT_ID, 1);
    EXPECT_EQ(L.st.run.HIT_PARENT_CLIP.get(), L.clip("tgt"));

    select(1);
    L.press("tgt.hitMc");
    // An ordinary use removes the item, parks its slot at x 1500 and empties the register, so the
    // same target cannot be used again until it is armed anew.
    EXPECT_EQ(L.st.GAME_Arr, std::vector<int>({3, 2}));
    EXPECT_EQ(L.at("PAN_MC.CONT_MC.md1")->x(), 1500);
    EXPECT_EQ(L.frameOf("tgt"), 2);
    EXPECT_TRUE(L.clip("tgt")->isPlaying());
    EXPECT_EQ(L.st.run.HIT_ID, 0);
    EXPECT_FALSE(L.st.run.HIT_PARENT_CLIP);
    L.wait(200);
    EXPECT_EQ(L.frameOf("tgt"), 4) << "runs on to its final label";
}

struct Miss {
    const char* name;
    int selected;  // 0 = none
};

// Use is already a test fixture, so only the parameter interface is added here; inheriting
// TestWithParam as well would bring in a second testing::Test base.
class UseMiss : public Use, public testing::WithParamInterface<Miss> {};

TEST_P(UseMiss, DoesNothingAndKeepsTheSelection) {
    L.use->armForItem(*L.clip("tgt"), 1, "a1");
    if (GetParam().selected) select(GetParam().selected);
    const auto selected = L.selected();
    L.press("tgt.hitMc");
    EXPECT_EQ(L.st.GAME_Arr, std::vector<int>({3, 2, 1}));
    EXPECT_EQ(L.selected(), selected);
    EXPECT_EQ(L.frameOf("tgt"), 1);
    EXPECT_FALSE(L.clip("tgt")->isPlaying());
    EXPECT_EQ(L.st.run.HIT_PARENT_CLIP.get(), L.clip("tgt")) << "the target stays armed";
    EXPECT_FALSE(L.locked());
}

INSTANTIATE_TEST_SUITE_P(Cases, UseMiss,
                         testing::Values(Miss{"NothingSelected", 0}, Miss{"WrongItem", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Use, ParkedSlotLeftSelectedIsNotCarried) {
    select(1);
    L.inv->OBJECT_SPLICE_FUN(1);
    // The removal deselected the slot, so frame 2 is forced back. A use judged by the frame alone
    // would then accept an item that is no longer in GAME_Arr.
    L.inv->slot(1)->gotoAndStop(2);  // a parked slot keeps its frame
    L.use->armForItem(*L.clip("tgt"), 1, "a1");
    L.use->HitProcessFun(1, L.clip("tgt"));
    EXPECT_EQ(L.frameOf("tgt"), 1);
}

TEST_F(Use, ReArmedTargetTakesOneUsePerPress) {
    Clip& tgt = *L.clip("tgt");
    L.use->armForItem(tgt, 1, "a1");
    L.use->armForItem(tgt, 1, "a1");  // the waiting state entered again
    // Arming again must replace the press handler. With two of them, one press would process the
    // use twice.
    EXPECT_EQ(L.at("tgt.hitMc")->handlerCount(), 1);
    select(1);
    L.press("tgt.hitMc");
    EXPECT_EQ(L.frameOf("tgt"), 2) << "played on by one frame, not two";
    EXPECT_EQ(L.st.GAME_Arr, std::vector<int>({3, 2}));
}

TEST_F(Use, EmptyRegisterIgnoresEvenTheRightItem) {
    L.use->armForItem(*L.clip("tgt"), 1, "a1");
    L.use->clearTarget();  // a scene refresh
    select(1);
    L.press("tgt.hitMc");
    EXPECT_EQ(L.st.GAME_Arr, std::vector<int>({3, 2, 1}));
    EXPECT_EQ(L.frameOf("tgt"), 1);
}

TEST_F(Use, HitAreaOfAnotherClipThanTheRegistersIsRefused) {
    L.use->armForItem(*L.clip("tgt"), 1, "a1");
    L.use->armForItem(*L.clip("tgt2"), 2, "a1");  // armed last: holds the register
    select(1);
    // Arming tgt2 overwrote the register. Item 1 is right for tgt, but the press comes from a clip
    // the register no longer names, so neither clip may move.
    L.press("tgt.hitMc");
    EXPECT_EQ(L.frameOf("tgt"), 1);
    EXPECT_EQ(L.frameOf("tgt2"), 1) << "the register's clip is not moved by another's press";
    EXPECT_TRUE(L.st.carried(1));

    select(2);
    L.press("tgt2.hitMc");
    EXPECT_EQ(L.frameOf("tgt2"), 2);
    EXPECT_FALSE(L.st.carried(2));
}

TEST_F(Use, KeptUseHidesTheSlotAndKeepsItsPlace) {
    // The kept form hides the slot instead of splicing the item out, so the order list and the
    // register stay as they were.
    L.use->armForItemKept(*L.clip("tgt"), 3, "a1");
    select(3);
    L.press("tgt.hitMc");
    EXPECT_FALSE(L.inv->slot(3)->visible());
    EXPECT_EQ(L.st.GAME_Arr, std::vector<int>({3, 2, 1}));
    EXPECT_EQ(L.frameOf("tgt"), 2);
    EXPECT_EQ(L.st.run.HIT_PARENT_CLIP.get(), L.clip("tgt")) << "the register is kept";
    EXPECT_EQ(L.st.run.HIT_ID, 3);
}

TEST(UseTrace, Level3TracesEveryHitPress) {
    LevelParams p = partsParams();
    p.tracesHitPresses = true;
    FakeLevel L(p);
    L.startRun();
    L.press("shelf.obj2_0");
    L.wait(600);
    L.use->armForItem(*L.clip("tgt"), 2, "a1");
    L.press("tgt.hitMc");  // not selected
    // The middle number is 1 while slot 2 is unselected and 2 once it is selected. A press that
    // achieves nothing is traced as well.
    EXPECT_EQ(L.trace.lines.back(), "abi2 1 tgt");
    L.pressDown("PAN_MC.CONT_MC.md2");
    L.rt->pointerUp(0, 0);
    L.press("tgt.hitMc");
    EXPECT_EQ(L.trace.lines.back(), "abi2 2 tgt");
    EXPECT_EQ(L.frameOf("tgt"), 2);
}

}  // namespace
}  // namespace qv::test
