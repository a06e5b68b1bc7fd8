// The examination window: opening from a slot, the page kinds, the put-aside target and
// the contents rule.
#include <gtest/gtest.h>

#include "tests/engine_parts/support.h"

namespace qv::test {
namespace {

// Drives a FakeLevel through pointer input to check how the examination window opens, arms its
// pages and closes. The tests take items from the shelf, press their slots in the panel, and read
// the window through the label of InWind and the visibility of CloseBtn. Carried items, flags and
// the two target registers live in the shared run state L.st. A page acts only at a display frame
// after it opens, so a wait separates opening a page from using it.
class Window : public testing::Test {
  protected:
    void SetUp() override { L.startRun(); }
    void take(int n) {
        L.press("shelf.obj" + std::to_string(n) + "_0");
        // 600 ms outlasts the pickup flight, so the input lock it holds is gone before the next
        // press.
        L.wait(600);
    }
    void select(int n) {
        L.pressDown("PAN_MC.CONT_MC.md" + std::to_string(n));
        L.rt->pointerUp(0, 0);
    }
    std::string label() { return L.clip("InWind")->currentLabel(); }
    bool closeShown() { return L.at("CloseBtn")->visible(); }

    FakeLevel L;
};

TEST_F(Window, ExaminableSlotOpensItsPageAndStaysDeselected) {
    take(4);
    EXPECT_FALSE(closeShown());
    select(4);
    EXPECT_EQ(label(), "a1");
    EXPECT_TRUE(closeShown());
    EXPECT_TRUE(L.selected().empty());
    EXPECT_EQ(L.st.run.GME_IN_WIN_NUM, 1);
    EXPECT_TRUE(L.st.hit(1)) << "a clue page sets its flag when it opens";
    EXPECT_EQ(L.frameOf("PAN_MC.CONT_MC.md4.hit1"), 2) << "and applies the picture change";
    EXPECT_TRUE(L.st.carried(4));
}

TEST_F(Window, WhileOpenAnExaminableSlotOnlySelects) {
    take(4);
    take(5);
    select(4);
    // Item 5 has a page of its own, but while page a1 is showing its slot press falls back to
    // plain selection, and a second press toggles it off.
    select(5);
    EXPECT_EQ(label(), "a1");
    EXPECT_EQ(L.selected(), std::vector<int>({5}));
    select(5);
    EXPECT_TRUE(L.selected().empty());
}

TEST_F(Window, CloseRestoresThePutAsideTargetEvenAfterThePageArmedItsOwn) {
    take(1);
    take(5);
    Clip* tgt = L.clip("tgt");
    // tgt owns the one-target register before the window opens. Opening a target page moves it to
    // TEMP_HIT_PARENT_CLIP, which leaves HIT_PARENT_CLIP free for the page's own hit area.
    L.use->armForItem(*tgt, 1, "a1");
    select(5);  // page 2: a target page
    EXPECT_EQ(L.st.run.TEMP_HIT_PARENT_CLIP.get(), tgt);
    L.wait(40);  // the page's first state runs at the next display frame
    EXPECT_EQ(L.st.run.HIT_PARENT_CLIP.get(), L.clip("InWind.in_2"));

    L.press("CloseBtn");
    EXPECT_EQ(label(), "empty");
    EXPECT_FALSE(closeShown());
    EXPECT_EQ(L.st.run.HIT_PARENT_CLIP.get(), tgt);
    EXPECT_FALSE(L.st.run.TEMP_HIT_PARENT_CLIP);

    // Using item 1 on tgt shows that the restored register really accepts a use, not merely that
    // the reference matches.
    select(1);
    L.press("tgt.hitMc");
    EXPECT_EQ(L.frameOf("tgt"), 2);
    EXPECT_FALSE(L.st.carried(1));
}

TEST_F(Window, TargetPageTakesItsItem) {
    take(1);
    take(5);
    select(5);
    L.wait(40);
    select(1);
    L.press("InWind.in_2.hitMc");
    EXPECT_FALSE(L.st.carried(1));
    EXPECT_TRUE(L.st.hit(2));
    // The lock lasts from the use until the page has played to a3, so nothing can be pressed
    // halfway.
    EXPECT_TRUE(L.locked());
    L.wait(200);
    EXPECT_EQ(L.clip("InWind.in_2")->currentLabel(), "a3");
    EXPECT_FALSE(L.locked());

    // Opened again, the done page goes straight to its last state.
    L.press("CloseBtn");
    select(5);
    L.wait(40);
    EXPECT_EQ(L.clip("InWind.in_2")->currentLabel(), "a3");
}

TEST_F(Window, TakingAContainersContentsUsesTheExaminedItemUp) {
    take(6);
    select(6);
    L.wait(40);
    L.press("InWind.in_3.clickmc");
    EXPECT_TRUE(L.st.hit(3));
    EXPECT_TRUE(L.locked());
    L.wait(200);
    EXPECT_FALSE(L.locked());
    ASSERT_TRUE(L.at("InWind.in_3.obj7_0")->visible());
    L.press("InWind.in_3.obj7_0");
    EXPECT_FALSE(L.st.carried(6)) << "removed at the pickup";
    EXPECT_EQ(L.at("PAN_MC.CONT_MC.md6")->x(), 1500);
    EXPECT_EQ(label(), "a3") << "the page stays shown";
    L.wait(600);
    // Item 6 left the list at the press and item 7 joined it, so 7 is the only entry.
    EXPECT_EQ(L.st.GAME_Arr, std::vector<int>({7}));
}

TEST_F(Window, ReopenedContainerShowsItsContentsWithoutWhatWasTaken) {
    take(6);
    // Setting the flag and the taken mark directly stands for a container that was opened and
    // emptied earlier.
    L.st.setHit(3);
    L.st.setTaken(7);
    select(6);
    L.wait(40);
    EXPECT_EQ(L.clip("InWind.in_3")->currentLabel(), "a3");
    EXPECT_FALSE(L.at("InWind.in_3.obj7_0")->visible());
}

TEST_F(Window, PagesThatNeverUseTheirItemKeepIt) {
    take(4);
    select(4);
    take(1);  // a pickup while page 1, whose rule is never met, is open
    EXPECT_TRUE(L.st.carried(4));
}

struct CloseCase {
    const char* name;
    bool deselects;
    std::vector<int> after;
};

class CloseDeselects : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseDeselects, PerLevel) {
    LevelParams p = partsParams();
    p.deselectsSlots = GetParam().deselects;
    FakeLevel L(p);
    L.startRun();
    // Item 4 opens its page and item 1 is then selected behind it, so the close has a selection to
    // clear or keep, depending on deselectsSlots.
    for (int n : {1, 4}) {
        L.press("shelf.obj" + std::to_string(n) + "_0");
        L.wait(600);
    }
    L.pressDown("PAN_MC.CONT_MC.md4");
    L.rt->pointerUp(0, 0);
    L.pressDown("PAN_MC.CONT_MC.md1");
    L.rt->pointerUp(0, 0);
    L.press("CloseBtn");
    EXPECT_EQ(L.selected(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Levels, CloseDeselects,
                         testing::Values(CloseCase{"Levels1And2", true, {}},
                                         CloseCase{"Level3", false, {1}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
