// The inventory panel: taking items, the order, selection, removal, scrolling.
#include <gtest/gtest.h>

#include "tests/engine_parts/support.h"

namespace qv::test {
namespace {

// Each test gets its own FakeLevel with a run started, so order, selection and scroll position do
// not carry over between tests.
class Panel : public testing::Test {
  protected:
    void SetUp() override { L.startRun(); }

    // Takes item n from the shelf and lets the flight land.
    void take(int n) {
        // The flight lasts 500 ms and holds the input lock; waiting 600 ms makes sure the next
        // press is accepted.
        L.press("shelf.obj" + std::to_string(n) + "_0");
        L.wait(600);
    }
    // The path must exist, since the result is dereferenced unchecked.
    std::pair<double, double> pos(const std::string& path) {
        DisplayObject* o = L.at(path);
        return {o->x(), o->y()};
    }
    // The nn clips mark the places in the panel, counted from 0. Comparing a slot with its marker
    // keeps the tests free of layout coordinates.
    std::pair<double, double> place(int i) { return pos("PAN_MC.CONT_MC.nn" + std::to_string(i)); }
    std::pair<double, double> slotPos(int n) {
        return pos("PAN_MC.CONT_MC.md" + std::to_string(n));
    }
    double contentY() { return L.at("PAN_MC.CONT_MC")->y(); }

    FakeLevel L;
};

TEST_F(Panel, TakenItemFliesInAndTheLockHoldsUntilTheFlightLands) {
    L.at("PAN_MC.CONT_MC")->setY(-680);  // scrolled two pages up
    const Millis t0 = L.rt->now();
    L.press("shelf.obj2_0");

    // The record changes at once, on the press: the item is taken and carried while its picture is
    // still in the air. Only the slot waits for the landing.
    EXPECT_FALSE(L.at("shelf.obj2_0")->visible());
    EXPECT_TRUE(L.st.taken(2));
    EXPECT_EQ(L.st.GAME_Arr, std::vector<int>({2}));
    EXPECT_TRUE(L.locked());
    // The flying picture shows item n on frame n, here 2.
    EXPECT_EQ(L.frameOf("called"), 2);
    EXPECT_EQ(pos("called"), std::make_pair(70.0, 20.0)) << "starts under the pointer";
    EXPECT_EQ(slotPos(2), std::make_pair(900.0, 100.0)) << "the slot shows only after landing";

    // Halfway: the panel (quadratic ease-out, 0.2 s) is well past half its way, the picture
    // (sine ease-in, 0.5 s) well short of half.
    L.rt->advanceTo(t0 + 100);
    // Ease-out at half time leaves a quarter of the way: -680 × 0.25 = -170. Even a last update at
    // 80 ms would give about -245, still above -340.
    EXPECT_GT(contentY(), -340);
    L.rt->advanceTo(t0 + 250);
    EXPECT_EQ(contentY(), 0) << "the panel is on its first page";
    EXPECT_GT(L.at("called")->y(), 20);
    // At half time the sine ease-in has covered 1 - cos(45°), about 0.29, so y is near 20 + 75 ×
    // 0.29 = 42, below the midpoint of 57.5.
    EXPECT_LT(L.at("called")->y(), 20 + (95 - 20) / 2.0);
    EXPECT_TRUE(L.locked()) << "the shorter tween does not release the lock";

    L.rt->advanceTo(t0 + 499);
    EXPECT_TRUE(L.locked());
    EXPECT_EQ(slotPos(2), std::make_pair(900.0, 100.0));
    // Goes 40 ms past the 500 ms flight, to leave room for the update that ends it.
    L.rt->advanceTo(t0 + 540);
    EXPECT_FALSE(L.locked());
    EXPECT_EQ(pos("called"), std::make_pair(1000.0, 800.0));
    EXPECT_EQ(slotPos(2), place(0));
}

TEST_F(Panel, NewestItemComesFirstAndTakingDeselectsEverySlot) {
    take(1);
    take(3);
    L.pressDown("PAN_MC.CONT_MC.md1");
    ASSERT_EQ(L.selected(), std::vector<int>({1}));
    // Scrolled one page, so that the final check proves the pickup brings the panel back to the
    // top.
    L.at("PAN_MC.CONT_MC")->setY(-340);
    take(2);

    // Each pickup goes to the front: {1}, then {3, 1}, then {2, 3, 1}.
    EXPECT_EQ(L.st.GAME_Arr, std::vector<int>({2, 3, 1}));
    EXPECT_EQ(slotPos(2), place(0));
    EXPECT_EQ(slotPos(3), place(1));
    EXPECT_EQ(slotPos(1), place(2));
    EXPECT_TRUE(L.selected().empty());
    EXPECT_EQ(contentY(), 0);
}

TEST_F(Panel, SlotPressSelectsOneAtATime) {
    take(1);
    take(2);
    take(3);
    struct Step {
        int slot;
        std::vector<int> selected;
    };
    // The second press on slot 3 clears the selection; the other steps move it straight from one
    // slot to another.
    const Step steps[] = {{1, {1}}, {3, {3}}, {3, {}}, {2, {2}}, {1, {1}}};
    for (const Step& s : steps) {
        // Slots react on press-down, before the pointer comes up.
        L.pressDown("PAN_MC.CONT_MC.md" + std::to_string(s.slot));
        EXPECT_EQ(L.selected(), s.selected) << "after pressing md" << s.slot;
        EXPECT_EQ(L.frameOf("called"), s.slot);
        // The pressed slot is remembered, and its picture shown, even by the press that deselects
        // it.
        EXPECT_EQ(L.st.run.DUMMY_CLIP.get(), L.inv->slot(s.slot));
        L.rt->pointerUp(0, 0);
    }
}

TEST_F(Panel, RemovalParksTheSlotAndMovesLaterItemsForward) {
    take(1);
    take(2);
    take(3);
    L.pressDown("PAN_MC.CONT_MC.md1");
    L.rt->pointerUp(0, 0);
    // The argument is an item number, not a position: the order is {3, 2, 1}, and item 2 leaves
    // it.
    L.inv->OBJECT_SPLICE_FUN(2);

    EXPECT_EQ(L.st.GAME_Arr, std::vector<int>({3, 1}));
    // A removed slot is parked at a different spot from the one where slots wait before their
    // first pickup.
    EXPECT_EQ(slotPos(2), std::make_pair(1500.0, 1000.0));
    EXPECT_EQ(slotPos(3), place(0));
    EXPECT_EQ(slotPos(1), place(1));
    EXPECT_TRUE(L.selected().empty()) << "the layout deselects";

    // An item that is not carried leaves the order as it is.
    L.inv->OBJECT_SPLICE_FUN(5);  // not carried
    EXPECT_EQ(L.st.GAME_Arr, std::vector<int>({3, 1}));
}

TEST_F(Panel, ScrollingUpStopsAfterEightPagesAndDownStopsAtTheTop) {
    for (int page = 1; page <= 8; ++page) {
        L.press("PAN_MC.Up_Arr");
        EXPECT_TRUE(L.locked());
        // These 340 are milliseconds, enough for the scroll to end; the 340 in the next check is
        // the page height.
        L.wait(340);
        EXPECT_FALSE(L.locked());
        EXPECT_EQ(contentY(), -340.0 * page);
    }
    L.press("PAN_MC.Up_Arr");
    // A refused press must not take the lock, as no tween would follow to release it.
    EXPECT_FALSE(L.locked()) << "a ninth page is refused";
    L.wait(340);
    // Eight pages of 340 make 2720, the lowest position reached.
    EXPECT_EQ(contentY(), -2720);

    for (int page = 7; page >= 0; --page) {
        L.press("PAN_MC.Down_Arr");
        L.wait(340);
        EXPECT_EQ(contentY(), -340.0 * page);
    }
    L.press("PAN_MC.Down_Arr");
    EXPECT_FALSE(L.locked());
    L.wait(340);
    EXPECT_EQ(contentY(), 0);
}

TEST_F(Panel, TakenItemsAreNeverOfferedAgain) {
    L.st.setTaken(5);
    Clip& shelf = *L.clip("shelf");
    // Shows the item and strips its handlers first, so that both checks on it depend on what the
    // call does.
    shelf.need("obj5_0")->setVisible(true);
    shelf.need("obj5_0")->removeAllHandlers();
    L.inv->SINGLE_OBJECT_PROC_FUN(shelf, {5, 6});
    EXPECT_FALSE(shelf.need("obj5_0")->visible());
    EXPECT_FALSE(shelf.need("obj5_0")->hasHandler(PointerEvent::Click, "S_CLIP_FUN"));
    EXPECT_TRUE(shelf.need("obj6_0")->hasHandler(PointerEvent::Click, "S_CLIP_FUN"));
    // The item number is stored on the clip as its field "num".
    EXPECT_EQ(shelf.need("obj6_0")->field("num"), 6);
}

TEST_F(Panel, LoadedOrderIsLaidOutUnselected) {
    // Sets the order alone, without marking the items taken: the layout works from GAME_Arr, and
    // its first entry gets the first place.
    L.st.GAME_Arr = {5, 2};
    // Moves the slot off its first frame, so the layout has something to undo; otherwise the empty
    // selection would prove little.
    L.inv->slot(5)->gotoAndStop(2);
    L.inv->OBJ_ARRANGE_FUN1();
    EXPECT_EQ(slotPos(5), place(0));
    EXPECT_EQ(slotPos(2), place(1));
    EXPECT_TRUE(L.selected().empty());
    EXPECT_EQ(slotPos(1), std::make_pair(900.0, 50.0)) << "items not carried stay out of sight";
}

TEST_F(Panel, PictureChangeFollowsItsFlag) {
    L.inv->ObjectTakenOuterFun();
    // With the flag unset the call changes nothing; the same call after setHit(1) switches the
    // picture.
    EXPECT_EQ(L.frameOf("PAN_MC.CONT_MC.md4.hit1"), 1);
    L.st.setHit(1);
    L.inv->ObjectTakenOuterFun();
    EXPECT_EQ(L.frameOf("PAN_MC.CONT_MC.md4.hit1"), 2);
    // The large picture goes to item 4 too, and its inner clip must match the slot's.
    EXPECT_EQ(L.frameOf("called"), 4);
    EXPECT_EQ(L.frameOf("called.md4.hit1"), 2);
}

TEST_F(Panel, EndOfRunDisarmsEverySlot) {
    // The pickup brings slot 1 into the panel, so the press at the end fails for want of a handler
    // and not because the slot is out of reach.
    take(1);
    L.inv->removeSlots();
    for (int n = 1; n <= 7; ++n) {
        EXPECT_FALSE(L.inv->slot(n)->handCursor());
        EXPECT_FALSE(L.inv->slot(n)->hasHandler(PointerEvent::Press, "pannalscontentclicks"));
    }
    L.pressDown("PAN_MC.CONT_MC.md1");
    EXPECT_TRUE(L.selected().empty());
}

struct Deselect {
    const char* name;
    bool deselects;
    std::vector<int> after;
};

// Does not use the Panel fixture, because the parameters must be set before FakeLevel is
// constructed.
class DeselectPerLevel : public testing::TestWithParam<Deselect> {};

TEST_P(DeselectPerLevel, ObjectClickInventry) {
    LevelParams p = partsParams();
    p.deselectsSlots = GetParam().deselects;
    FakeLevel L(p);
    L.startRun();
    L.press("shelf.obj1_0");
    L.wait(600);
    L.pressDown("PAN_MC.CONT_MC.md1");
    // Slot 1 is selected at this point; the flag alone decides whether the call clears it.
    L.inv->ObjectClickInventry();
    EXPECT_EQ(L.selected(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Levels, DeselectPerLevel,
                         testing::Values(Deselect{"Levels1And2", true, {}},
                                         Deselect{"Level3", false, {1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The panel goes while one of its tweens runs: the tween ends without its callback (no
// landing, no layout, no further scrolling) and the input lock it held is released, also
// when the tween's object went first and the tween ended unseen.
struct Leave {
    const char* name;
    bool scroll;      // a scroll step, else a pickup flight
    bool objectGoes;  // the tweened object leaves the tree first
    bool destroyed;   // the panel is destroyed, else disposed
};

class PanelLifetime : public testing::TestWithParam<Leave> {};

TEST_P(PanelLifetime, ATweenOutlivingThePanelEndsQuietlyAndTheLockGoes) {
    const Leave& c = GetParam();
    FakeLevel L;
    L.startRun();
    // The object being tweened: the panel's content for a scroll step, the flying picture for a
    // pickup.
    const char* moved = c.scroll ? "PAN_MC.CONT_MC" : "called";
    // Keeps the object alive, so its position can still be read once the panel is gone.
    std::shared_ptr<DisplayObject> keep = L.at(moved)->shared_from_this();
    if (c.scroll)
        L.press("PAN_MC.Up_Arr");
    else
        L.press("shelf.obj1_0");
    ASSERT_TRUE(L.locked());
    L.wait(120);
    if (c.objectGoes) {
        keep->parent()->removeChild(keep.get());
        // Drops the reference held here, so the tween loses its object while still running.
        keep.reset();
        L.wait(600);
        EXPECT_TRUE(L.locked()) << "a tween whose object is gone ends without its callback";
    }
    // The position when the panel goes. The later wait must not change it, which shows that the
    // tween was stopped and not just cut off from its callback.
    const double x = keep ? keep->x() : 0, y = keep ? keep->y() : 0;
    if (c.destroyed)
        L.inv.reset();  // the controller goes while the tween runs
    else
        L.inv->dispose();
    EXPECT_FALSE(L.locked());
    EXPECT_EQ(L.rt->tweens().running(), 0);
    L.wait(600);
    if (keep) {
        EXPECT_EQ(keep->x(), x);
        EXPECT_EQ(keep->y(), y);
    }
    // In the excluded case PAN_MC.CONT_MC itself was removed, so md1 can no longer be found by
    // path.
    if (!(c.scroll && c.objectGoes)) {
        EXPECT_EQ(L.at("PAN_MC.CONT_MC.md1")->x(), 900) << "no layout ran for the gone panel";
    }
    if (c.destroyed) {
        L.press("shelf.obj3_0");  // its handler belonged to the gone panel
        EXPECT_FALSE(L.st.taken(3));
        // Puts a panel back, so L holds one again when it is destroyed.
        L.inv = std::make_unique<Inventory>(L);
    } else {
        L.inv->dispose();  // again: nothing more
        EXPECT_FALSE(L.locked());
    }
}

// Both tween kinds are tried with destruction and with disposal; the cases where the object goes
// first add one of each.
INSTANTIATE_TEST_SUITE_P(Ways, PanelLifetime,
                         testing::Values(Leave{"FlightThenDestroyed", false, false, true},
                                         Leave{"FlightThenDisposed", false, false, false},
                                         Leave{"ScrollThenDestroyed", true, false, true},
                                         Leave{"ScrollThenDisposed", true, false, false},
                                         Leave{"FlightWhosePictureWentFirst", false, true, false},
                                         Leave{"ScrollWhosePanelWentFirst", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
