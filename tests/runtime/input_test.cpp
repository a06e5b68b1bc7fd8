// Pointer input as golden traces: hit testing, press and click bubbling, stacking,
// hidden objects, the input switch and handler keys.
#include <gtest/gtest.h>

#include "tests/runtime/support.h"

namespace qv::test {
namespace {

// input.json, stage coordinates: under (0,0 400x400, an unfilled hit area); btn at
// (50,50) with face (100x100) and the text field caption (20x20 at 20,20); lid
// (100,100 100x100) above btn; box at (500,0) with inside (100x100). Nothing at (700,450).
const GoldenCase kInputCases[] = {
    {"press_and_click_bubble_from_the_object_under_the_point_to_its_ancestors",
     "input.json",
     {},
     {"on btn.face press f", "on btn press b", "on . press m", "on btn.face click f",
      "on btn click b", "on . click m", "tap 60 60"},
     {"press btn.face f <- btn.face", "press btn b <- btn.face", "press . m <- btn.face",
      "click btn.face f <- btn.face", "click btn b <- btn.face", "click . m <- btn.face"}},

    {"up_over_another_part_of_the_same_clip_clicks_the_clip_and_elsewhere_nothing",
     "input.json",
     {},
     {"on btn.face click f", "on btn click b", "on btn.caption click c", "down 60 60", "up 80 80",
      "log --", "down 60 60", "up 300 300", "log --", "up 60 60"},
     {"click btn b <- btn", "--", "--"}},

    {"text_fields_and_unfilled_hit_areas_take_presses",
     "input.json",
     {},
     {"hit 80 80", "hit 300 300", "hit 700 450"},
     {"hit 80 80: btn.caption", "hit 300 300: under", "hit 700 450: none"}},

    {"the_topmost_object_takes_the_press_and_stacking_decides_which_is_on_top",
     "input.json",
     {},
     {"on lid press l", "on btn.face press f", "tap 120 120", "hit 120 120", "index btn 3",
      "hit 120 120", "tap 120 120"},
     {"press lid l <- lid", "hit 120 120: lid", "hit 120 120: btn.face",
      "press btn.face f <- btn.face"}},

    {"hidden_objects_neither_receive_nor_block",
     "input.json",
     {},
     {"on lid press l", "on under press u", "hide lid", "hit 120 120", "hide btn", "hit 120 120",
      "tap 120 120", "show lid", "hit 120 120"},
     {"hit 120 120: btn.face", "hit 120 120: under", "press under u <- under", "hit 120 120: lid"}},

    {"the_input_switch_turns_input_off_for_a_clip_and_everything_in_it",
     "input.json",
     {},
     {"on box.inside press i", "on btn press b", "input box off", "hit 550 50", "tap 550 50",
      "input btn off", "hit 60 60", "input box on", "tap 550 50", "input . off", "hit 300 300",
      "tap 550 50", "input . on", "hit 300 300"},
     {"hit 550 50: none", "hit 60 60: under", "press box.inside i <- box.inside",
      "hit 300 300: none", "hit 300 300: under"}},

    {"input_switched_off_between_press_and_release_gives_no_click",
     "input.json",
     {},
     {"on btn click b", "on btn press p", "down 60 60", "input . off", "up 60 60", "input . on",
      "down 60 60", "up 60 60"},
     {"press btn p <- btn.face", "press btn p <- btn.face", "click btn b <- btn.face"}},

    {"a_handler_added_again_under_the_same_key_replaces_the_earlier_one",
     "input.json",
     {},
     {"on btn press k first", "on btn press k second", "on btn press j other", "tap 60 60",
      "off btn press k", "tap 60 60"},
     {"second <- btn.face", "other <- btn.face", "other <- btn.face"}},
};

// A fixture of its own keeps the pointer cases under a separate suite name, so they can be
// filtered apart from the frame cases.
class Input : public testing::TestWithParam<GoldenCase> {};

TEST_P(Input, Trace) {
    checkGolden(GetParam());
}

// A click goes to the nearest clip that holds both the pressed and the released object. Down at 60
// 60 hits btn.face and up at 80 80 hits btn.caption (70 to 90 on the stage), so btn clicks and is
// itself the target, while neither part does. A release uses up the press: the last up at 60 60,
// with no new down, clicks nothing.
INSTANTIATE_TEST_SUITE_P(Pointer, Input, testing::ValuesIn(kInputCases),
                         [](const testing::TestParamInfo<GoldenCase>& i) { return i.param.name; });

TEST(InputLock, IsTheSwitchOnTheMainClip) {
    Stage stage("input.json");
    EXPECT_TRUE(stage.rt().inputOn());
    // The switch covers a clip and everything in it, so on the main clip it shuts off the whole
    // stage. The point 60 60, which otherwise hits btn.face, then finds nothing.
    stage.rt().mainClip()->setInputEnabled(false);
    EXPECT_FALSE(stage.rt().inputOn());
    EXPECT_EQ(stage.rt().hitTest(60, 60), nullptr);
}

// The press is on its way from btn.face through btn to the main clip when btn's handler takes btn
// off the stage. The main clip must still be told, and only once.
TEST(Press, ReachesEveryAncestorOnceEvenWhenAHandlerRemovesTheTarget) {
    Stage stage("input.json");
    auto& rt = stage.rt();
    DisplayObject* btn = stage.object("btn");
    int outer = 0;
    // Added before btn's handler but called after it, since the order follows the tree from the
    // hit object outwards, not the order of adding.
    rt.mainClip()->addHandler(PointerEvent::Press, "m", [&](const PointerInfo&) { ++outer; });
    btn->addHandler(PointerEvent::Press, "b", [&](const PointerInfo& info) {
        // Drops the pressed button (and with it the hit object) from the tree.
        ASSERT_NE(info.target, nullptr);
        // From here on the test looks objects up by name again and leaves the earlier btn pointer
        // alone, as the removal may have ended that object.
        rt.mainClip()->removeChild(stage.object("btn"));
    });
    rt.pointerDown(60, 60);
    // The release comes when the pressed object is no longer on the stage. The counter listens for
    // presses only, so it stays at 1.
    rt.pointerUp(60, 60);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(rt.find("btn"), nullptr);
    // With btn gone the point falls through to under, which covers 0 to 400 both ways; lid starts
    // at 100 and does not reach it.
    EXPECT_EQ(rt.hitTest(60, 60), rt.find("under"));
}

TEST(HandCursor, ShowsOverAnObjectWithTheCursorAndAHandler) {
    Stage stage("input.json");
    auto& rt = stage.rt();
    DisplayObject* btn = stage.object("btn");
    btn->setHandCursor(true);
    EXPECT_FALSE(rt.handCursorAt(60, 60));  // no handler yet
    btn->addHandler(PointerEvent::Press, "b", [](const PointerInfo&) {});
    // The object hit is btn.face, yet the cursor flag and the handler are on btn, so the ancestors
    // of the hit object count too.
    EXPECT_TRUE(rt.handCursorAt(60, 60));
    // This point hits under, which has neither the flag nor a handler.
    EXPECT_FALSE(rt.handCursorAt(300, 300));
}

}  // namespace
}  // namespace qv::test
