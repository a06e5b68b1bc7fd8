// Scenes, arrows and zoom shots: arming on entry, completion, opening and closing, the
// sub-view, the automatic close and item use in close-ups.
#include "engine/inventory.h"
#include "engine/scenes.h"
#include "tests/engine/play.h"
#include "tests/engine/support.h"

namespace qv::test {
namespace {

using Scenes = EngineTest;

bool armed(const Harness& h, int k) {
    const DisplayObject* z =
        h.find("level.Clip" + std::to_string(h.scene()) + ".m" + std::to_string(k));
    return z && z->handCursor() && z->hasHandler(PointerEvent::Click, "ZOOM_PRESS_FUN");
}

struct ArrowCase {
    int scene;
    bool left, right;
};

TEST_F(Scenes, ArrowsFollowTheTablesAndLeadToTheirScenes) {
    h.newGame();
    for (ArrowCase c : {ArrowCase{1, false, true}, ArrowCase{2, true, false}}) {
        ASSERT_NO_FATAL_FAILURE(goScene(h, c.scene));
        EXPECT_EQ(h.dump()["view"], "a" + std::to_string(c.scene));
        EXPECT_EQ(h.find("level.LeftBtn")->visible(), c.left) << c.scene;
        EXPECT_EQ(h.find("level.RightBtn")->visible(), c.right) << c.scene;
        EXPECT_FALSE(h.find("level.UpBtn")->visible());
        EXPECT_FALSE(h.find("level.DownBtn")->visible());
    }
    ASSERT_NO_FATAL_FAILURE(goScene(h, 1));
}

TEST_F(Scenes, EntryArmsTheRangeAndSkipsCompletedZoomShots) {
    h.newGame();
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(armed(h, k)) << k;
    EXPECT_FALSE(armed(h, 5));  // complete from the start
    EXPECT_FALSE(h.tap("level.Clip1.m5") && h.st().GME_TOPCOUNT != 0);
    EXPECT_EQ(h.st().GME_TOPCOUNT, 0);
    // Scene 2 leaves zoom shot 4 out of its range until flag 9 is set.
    ASSERT_NO_FATAL_FAILURE(goScene(h, 2));
    EXPECT_FALSE(armed(h, 4));
    EXPECT_TRUE(armed(h, 5));
    ASSERT_NO_FATAL_FAILURE(seeClue(h));
    ASSERT_NO_FATAL_FAILURE(solveOrderPanel(h));
    EXPECT_TRUE(armed(h, 4));
}

// Completion is checked on scene entry and refresh only: a zoom shot completed while open
// keeps working; closing it makes it inert at once.
TEST_F(Scenes, CompletionIsRecheckedOnlyOnEntryAndRefresh) {
    h.newGame();
    h.openZoom(1);
    press(h, 1, "clickmc");
    h.take(1, 1);  // its rule: item 1 taken
    EXPECT_EQ(h.st().complete(1, 1), 0);
    EXPECT_EQ(h.st().GME_TOPCOUNT, 1);
    // A flag set elsewhere meets 1.4's rule; 1.4 still reacts until the scene refreshes.
    h.level->state().setHit(3);
    EXPECT_TRUE(armed(h, 4));
    h.down();
    EXPECT_EQ(h.st().complete(1, 1), 1);
    EXPECT_EQ(h.st().complete(1, 4), 1);
    EXPECT_FALSE(armed(h, 1));
    EXPECT_FALSE(armed(h, 4));
    h.tap("level.Clip1.m1");
    h.frame();
    EXPECT_EQ(h.st().GME_TOPCOUNT, 0);
    EXPECT_EQ(h.label("level.Clip1.m1"), "a1");
    EXPECT_EQ(h.label("level.Clip1.m1.m1_2"), "a2");
    EXPECT_FALSE(h.find("level.Clip1.m1.m1_2.obj1_0")->visible());
}

TEST_F(Scenes, ClosingRestoresTheStackingPosition) {
    h.newGame();
    Clip* scene = h.clip("level.Clip1");
    std::vector<int> before;
    for (int k = 1; k <= 5; ++k)
        before.push_back(scene->childIndex(h.find("level.Clip1.m" + std::to_string(k))));
    h.openZoom(2);
    EXPECT_EQ(scene->childIndex(h.find("level.Clip1.m2")), scene->numChildren() - 1);
    EXPECT_EQ(h.st().GME_ID, before[1]);
    EXPECT_TRUE(h.find("level.DownBtn")->visible());
    EXPECT_FALSE(h.find("level.RightBtn")->visible());
    h.down();
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(scene->childIndex(h.find("level.Clip1.m" + std::to_string(k))), before[k - 1])
            << k;
    EXPECT_EQ(h.st().GME_ID, 0);
    EXPECT_TRUE(h.find("level.RightBtn")->visible());
}

// The down button leaves a sub-view first (its dials start again on the next entry) and
// closes the zoom shot with the second press.
TEST_F(Scenes, DownButtonLeavesTheSubViewThenTheZoomShot) {
    h.newGame();
    h.openZoom(2);
    press(h, 2, "clickmc", 1);
    EXPECT_EQ(h.dump()["DOWN_CLIP"], "MainGameMc1.Clip1.m2.m2_1");
    press(h, 2, "c1", 0);
    EXPECT_EQ(h.frameOf(sub(h, 2) + ".c1"), 2);
    h.down();
    EXPECT_EQ(h.dump()["DOWN_CLIP"], nullptr);
    EXPECT_EQ(h.label(sub(h, 2)), "a1");
    EXPECT_EQ(h.st().GME_TOPCOUNT, 2);
    EXPECT_TRUE(h.find("level.DownBtn")->visible());
    press(h, 2, "clickmc", 1);
    EXPECT_EQ(h.frameOf(sub(h, 2) + ".c1"), 1);
    h.down();
    h.down();
    EXPECT_EQ(h.st().GME_TOPCOUNT, 0);
    EXPECT_EQ(h.label("level.Clip1.m2"), "a1");
    EXPECT_FALSE(h.find("level.DownBtn")->visible());
}

// Leaving a sub-view puts the sub-clip on "a1" first, whose script arms it again, and
// then empties the register: an item target on "a1" is not left current. Both ways out.
TEST(SubViewExit, LeavesNoCurrentTargetBehind) {
    using Kind = PressAction::Kind;
    // 1.3's close-up with the sub-view opened from its "a3" and an item target on "a1".
    static const std::vector<State> states = {waitItem(16, 1), animation(),
                                              intermediate(5, PressAction{Kind::SubView, "a4"}),
                                              script({}), script({})};
    struct Way {
        const char* name;
        void (*leave)(Harness&);
    };
    for (Way w : {Way{"down button", [](Harness& h) { h.down(); }},
                  Way{"automatic close", [](Harness& h) { h.level->DOWN_SET_FUN(); }}}) {
        SCOPED_TRACE(w.name);
        Harness h;
        h.newGame();
        ASSERT_NO_FATAL_FAILURE(takeKey(h));
        h.openZoom(3);
        h.level->scenes().bindStates(*h.clip(sub(h, 3)), states, 1, 3);
        h.frame();
        EXPECT_EQ(h.st().run.HIT_ID, 1);
        h.select(1);
        press(h, 3, "hitMc");
        EXPECT_EQ(h.label(sub(h, 3)), "a3");
        press(h, 3, "clickmc", 1);
        EXPECT_EQ(h.dump()["DOWN_CLIP"], "MainGameMc1.Clip1.m3.m3_1");
        EXPECT_EQ(h.label(sub(h, 3)), "a4");

        w.leave(h);
        EXPECT_EQ(h.label(sub(h, 3)), "a1");
        EXPECT_TRUE(h.find(sub(h, 3) + ".hitMc")->handCursor());  // armed again
        EXPECT_EQ(h.dump()["DOWN_CLIP"], nullptr);
        EXPECT_EQ(h.st().run.HIT_ID, 0);
        EXPECT_FALSE(h.st().run.HIT_PARENT_CLIP);
        EXPECT_EQ(h.st().GME_TOPCOUNT, 3);  // the zoom shot stays open
        expectClean(h);
    }
}

// The final state closes the zoom shot once, 300 ms after it is reached; input stays
// locked until the scene animation that reacts to the guard flag ends.
TEST_F(Scenes, AutomaticCloseKeepsTheLockUntilTheSceneReacts) {
    h.newGame();
    ASSERT_NO_FATAL_FAILURE(takeKey(h));
    // Before the clue the target is not armed: the right item does nothing.
    ASSERT_NO_FATAL_FAILURE(useOn(h, 3, 1));
    EXPECT_EQ(h.label(sub(h, 3)), "a1");
    EXPECT_EQ(h.st().run.HIT_ID, 0);
    EXPECT_TRUE(h.st().carried(1));
    h.down();
    ASSERT_NO_FATAL_FAILURE(seeClue(h));
    ASSERT_NO_FATAL_FAILURE(useOn(h, 3, 1));
    EXPECT_EQ(h.label(sub(h, 3)), "a3");
    EXPECT_TRUE(h.rt->inputOn());
    press(h, 3, "clickmc", 2);
    EXPECT_EQ(h.label(sub(h, 3)), "a5");
    EXPECT_FALSE(h.st().hit(6));
    h.wait(280);
    EXPECT_EQ(h.st().GME_TOPCOUNT, 3);
    h.wait(40);
    EXPECT_TRUE(h.st().hit(6));
    EXPECT_EQ(h.st().GME_TOPCOUNT, 0);
    EXPECT_EQ(h.label("level.Clip1.m3"), "a1");
    EXPECT_FALSE(h.rt->inputOn());
    EXPECT_FALSE(h.tap("level.RightBtn"));
    h.frame(10);
    EXPECT_TRUE(h.st().hit(7));
    EXPECT_EQ(h.label("level.Clip1.m3.m3_2.lid"), "a3");
    EXPECT_TRUE(h.rt->inputOn());
    EXPECT_FALSE(h.find("level.DownBtn")->visible());
    EXPECT_TRUE(h.find("level.RightBtn")->visible());
    // The lid's end re-enabled zoom shot 1.5. The lid also completed 1.3, which the next
    // refresh finds.
    EXPECT_TRUE(armed(h, 5));
    EXPECT_TRUE(armed(h, 3));
    ASSERT_NO_FATAL_FAILURE(goScene(h, 2));
    ASSERT_NO_FATAL_FAILURE(goScene(h, 1));
    EXPECT_FALSE(armed(h, 3));
}

struct WrongItemCase {
    const char* name;
    int selected;  // 0: none
};

void PrintTo(const WrongItemCase& c, std::ostream* os) {
    *os << c.name;
}

class WrongItem : public ::testing::TestWithParam<WrongItemCase> {};

// A press on the target with no item or another item selected changes nothing.
TEST_P(WrongItem, ChangesNothing) {
    Harness h;
    h.newGame();
    ASSERT_NO_FATAL_FAILURE(takeKey(h));
    ASSERT_NO_FATAL_FAILURE(seeClue(h));
    ASSERT_NO_FATAL_FAILURE(solveDialLock(h));
    h.openZoom(3);
    if (GetParam().selected) h.select(GetParam().selected);
    std::vector<int> order = h.st().GAME_Arr;
    h.sounds.log.clear();
    press(h, 3, "hitMc");
    EXPECT_TRUE(h.sounds.log.empty()) << "a refused press makes no sound";
    EXPECT_EQ(h.label(sub(h, 3)), "a1");
    EXPECT_EQ(h.st().GAME_Arr, order);
    EXPECT_FALSE(h.st().hit(4));
    EXPECT_EQ(h.dump()["selected"], GetParam().selected);
    EXPECT_EQ(h.st().run.HIT_ID, 1);
    // The right item still works afterwards.
    h.select(1);
    press(h, 3, "hitMc");
    EXPECT_EQ(h.sounds.count("Use"), 1);
    EXPECT_TRUE(h.st().hit(4));
    EXPECT_FALSE(h.st().carried(1));
    expectClean(h);
}

INSTANTIATE_TEST_SUITE_P(Selections, WrongItem,
                         ::testing::Values(WrongItemCase{"None", 0}, WrongItemCase{"OtherItem", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A target armed again (the down button left its sub-view and the press re-entered it)
// takes one item per press.
TEST_F(Scenes, OneUsePerPressAfterRearming) {
    h.newGame();
    ASSERT_NO_FATAL_FAILURE(takeKey(h));
    ASSERT_NO_FATAL_FAILURE(seeClue(h));
    ASSERT_NO_FATAL_FAILURE(solveDialLock(h));
    ASSERT_NO_FATAL_FAILURE(openLid(h));
    h.openZoom(5);
    press(h, 5, "clickmc", 1);
    h.down();
    press(h, 5, "clickmc", 1);
    EXPECT_EQ(h.find(sub(h, 5) + ".hitMc")->handlerCount(), 1);
    std::vector<int> before = h.st().GAME_Arr;
    h.select(2);
    press(h, 5, "hitMc");
    EXPECT_TRUE(h.st().hit(8));
    EXPECT_FALSE(h.st().carried(2));
    EXPECT_EQ(h.st().GAME_Arr.size(), before.size() - 1);
    EXPECT_EQ(h.label(sub(h, 5)), "a4");
    EXPECT_EQ(h.dump()["DOWN_CLIP"], nullptr);  // the animation left the sub-view
    h.frame(10);
    EXPECT_EQ(h.label(sub(h, 5)), "a4");
}

// A scene refresh settles the selection and the item pictures before the overlays choose
// their labels: an overlay's effect sees the slots as the player will.
TEST(SceneRefresh, OverlaysComeAfterTheSelectionAndThePictures) {
    Harness h(nullptr, false);
    struct Seen {
        int selected, picture;
    };
    std::vector<Seen> seen;
    Effect probe;
    probe.hook = Hook{"probe", [&seen](LevelBase& L, Clip&) {
                          Clip* md5 = L.inventory().slot(5);
                          seen.push_back({L.dumpState()["selected"].get<int>(),
                                          md5->childClip("hit1")->currentFrame()});
                      }};
    h.desc.scenes[0].overlays[0].cases.push_back({Cond{}, "a1", probe});
    h.newController();
    h.newGame();
    ASSERT_NO_FATAL_FAILURE(takeKey(h));
    h.openZoom(2);
    h.select(1);
    h.level->state().setHit(18);  // item 5's picture changes
    seen.clear();
    h.down();  // the refresh
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].selected, 0) << "deselected first";
    EXPECT_EQ(seen[0].picture, 2) << "picture changed first";
    expectClean(h);
}

// Puzzle parameters that leave their zoom shot out are named after the one they sit in.
TEST_F(Scenes, PuzzleControlsCarryTheirZoomShotsHandlerNames) {
    struct Case {
        int scene, k;
        const char* handler;
    };
    h.newGame();
    for (Case c : {Case{1, 2, "Z_2_CLIP1_NUM_CHANGE_FUN_1"}, Case{2, 1, "NUM_CHANGE_FUN_Z_1_CLIP2"},
                   Case{2, 2, "Z_2_CLIP2_ORDER_CLICK"}}) {
        SCOPED_TRACE(c.handler);
        ASSERT_NO_FATAL_FAILURE(goScene(h, c.scene));
        h.openZoom(c.k);
        press(h, c.k, "clickmc", 1);
        EXPECT_TRUE(h.find(sub(h, c.k) + ".c1")->hasHandler(PointerEvent::Click, c.handler));
        while (h.st().GME_TOPCOUNT) h.down();
    }
}

// A press its level's tables name otherwise is armed under that name.
TEST_F(Scenes, APressIsArmedUnderTheKeyItNames) {
    ASSERT_EQ(h.desc.scenes[0].zooms[1].k, 2);
    h.desc.scenes[0].zooms[1].closeUp[0].press.key = "Z_2_CLIP1_OPEN";
    h.newController();
    h.newGame();
    h.openZoom(2);
    const DisplayObject* click = h.find(sub(h, 2) + ".clickmc");
    ASSERT_TRUE(click);
    EXPECT_TRUE(click->hasHandler(PointerEvent::Click, "Z_2_CLIP1_OPEN"));
    EXPECT_FALSE(click->hasHandler(PointerEvent::Click, "Z_2_CLIP1_CLICK"));
    expectClean(h);
}

// Close-ups remember nothing but flags: one whose puzzle is solved opens on its final state.
TEST_F(Scenes, ReopeningASolvedCloseUpShowsItsFinalStateAtOnce) {
    h.newGame();
    ASSERT_NO_FATAL_FAILURE(seeClue(h));
    h.openZoom(2);
    press(h, 2, "clickmc", 1);
    for (const char* c : {"c1", "c1", "c2"}) press(h, 2, c, 0);
    h.wait(300);
    h.frame(4);
    EXPECT_EQ(h.label(sub(h, 2)), "a4");
    h.down();  // the solved lock left its sub-view: this closes the zoom shot
    EXPECT_EQ(h.st().GME_TOPCOUNT, 0);
    EXPECT_TRUE(armed(h, 2));  // item 2 is still there
    h.openZoom(2);
    EXPECT_EQ(h.label(sub(h, 2)), "a4");
    EXPECT_TRUE(h.find(sub(h, 2) + ".obj2_0")->handCursor());
    EXPECT_TRUE(h.rt->inputOn());
    h.take(2, 2);
    EXPECT_EQ(h.st().GAME_Arr, std::vector<int>{2});
}

}  // namespace
}  // namespace qv::test
