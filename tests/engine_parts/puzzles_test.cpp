// Dial locks (also with buttons), sequence pads and the ordered-click panel.
#include <gtest/gtest.h>

#include "tests/engine_parts/support.h"

namespace qv::test {
namespace {

// The fixture's sub-clips: "a2" holds the controls, "a3" plays on into the final "a4".
template <class P>
P shot(int scene, int zoom, int doneFlag) {
    // The type must be default-constructible, so fields not set here keep their defaults until the
    // caller overrides them.
    P p;
    p.scene = scene;
    p.zoom = zoom;
    p.doneFlag = doneFlag;
    p.finalLabel = "a4";
    return p;
}

// A puzzle on the fixture's sub-clip `name`, entered afresh from "a1" by each set-up call.
class PuzzleTest : public testing::Test {
  protected:
    explicit PuzzleTest(std::string name) : name_(std::move(name)) {}
    // The run starts before a test body touches the level. A derived fixture that overrides this
    // calls it first and then adds its own state.
    void SetUp() override { L.startRun(); }
    Clip& sub() { return *L.clip(name_); }
    Clip& fresh() {
        // Rewinding to "a1" first matters for a second entry in the same test: the set-up then has
        // to choose the label itself, "a2" for an open puzzle or "a4" for a solved one.
        sub().gotoAndStop("a1");
        return sub();
    }
    // The path of control c<i> (or the display m<i>).
    std::string control(int i, const char* kind = "c") const {
        return name_ + "." + kind + std::to_string(i);
    }

    // GoogleTest builds a new fixture for each test, so flags, carried items, the clock and the
    // puzzle counters start over and cannot leak between tests.
    FakeLevel L;

  private:
    std::string name_;
};

// Three dials wrap at 5, so they show frames 1 to 4, and the solution 2, 3, 4 lies inside that
// range. Flag 4 is the prerequisite and flag 5 is set on success. Scene 2 and zoom 3 reappear in
// the handler name Z_3_CLIP2_NUM_CHANGE_FUN_1.
DialLockParams dialParams() {
    DialLockParams p = shot<DialLockParams>(2, 3, 5);
    p.dials = 3;
    p.wrap = 5;
    p.solution = {2, 3, 4};
    p.prerequisites = {4};
    p.successDelay = 300;
    return p;
}

class Dial : public PuzzleTest {
  protected:
    Dial() : PuzzleTest("dial") {}
    void SetUp() override {
        PuzzleTest::SetUp();
        L.st.run.DOWN_CLIP = &sub();  // reached through a sub-view
    }
    void enter(const DialLockParams& p) { L.puz->setUp(fresh(), p); }
    void turn(int dial, int times = 1) {
        for (int i = 0; i < times; ++i) L.press(control(dial));
    }
    // Turns from frame 1 onto the solution.
    void setSolution() {
        // Dial i needs i presses: 1+1=2, 1+2=3, 1+3=4. The combination is complete on the very
        // last press, so the solving check has its effect there. This holds only when all dials
        // start on frame 1.
        turn(1, 1);
        turn(2, 2);
        turn(3, 3);
    }
    std::vector<int> dials(const char* kind = "c") {
        std::vector<int> f;
        for (int i = 1; i <= 3; ++i) f.push_back(L.frameOf(control(i, kind)));
        return f;
    }
};

// The two turns leave dial 1 on frame 3, so the second entry has something to reset; without them
// the frame check would pass even if entry left the dials alone.
TEST_F(Dial, EntryResetsTheDialsAndArmsThem) {
    enter(dialParams());
    turn(1, 2);
    enter(dialParams());
    EXPECT_EQ(L.clip("dial")->currentLabel(), "a2");
    EXPECT_EQ(dials(), std::vector<int>({1, 1, 1}));
    for (int i = 1; i <= 3; ++i) {
        DisplayObject* c = L.at(control(i));
        EXPECT_TRUE(c->handCursor());
        EXPECT_EQ(c->field("num"), i);
        EXPECT_TRUE(c->hasHandler(PointerEvent::Click, "Z_3_CLIP2_NUM_CHANGE_FUN_1"));
    }
}

// Starting on frame 1, three presses give 2, 3, 4. The fourth would reach the wrap value 5 and
// lands on 1 instead, and the fifth shows that counting goes on normally from there.
TEST_F(Dial, DialsCycleAndNeverRestOnTheWrapFrame) {
    enter(dialParams());
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        turn(3);
        seen.push_back(L.frameOf("dial.c3"));
    }
    EXPECT_EQ(seen, std::vector<int>({2, 3, 4, 1, 2}));
}

TEST_F(Dial, SolvingLocksRemovesTheItemAndPlaysOnAfterTheDelay) {
    DialLockParams p = dialParams();
    p.removeItem = 2;
    // The item has to be carried beforehand, otherwise the later check that it is gone would hold
    // without any removal.
    L.press("shelf.obj2_0");
    L.wait(600);
    L.st.setHit(4);
    enter(p);
    setSolution();

    EXPECT_TRUE(L.locked());
    EXPECT_TRUE(L.st.hit(5));
    EXPECT_FALSE(L.st.run.DOWN_CLIP) << "solving leaves the sub-view";
    EXPECT_FALSE(L.st.carried(2)) << "removed at the moment of solving";
    EXPECT_FALSE(L.at("dial.c1")->hasHandler(PointerEvent::Click, "Z_3_CLIP2_NUM_CHANGE_FUN_1"));
    EXPECT_FALSE(L.at("dial.c1")->handCursor());

    // 290 ms and then 10 ms add up to the success delay of 300, which pins the change to "a3"
    // between the two checks.
    L.wait(290);
    EXPECT_EQ(L.clip("dial")->currentLabel(), "a2");
    L.wait(10);
    EXPECT_EQ(L.clip("dial")->currentLabel(), "a3");
    L.wait(200);
    EXPECT_EQ(L.clip("dial")->currentLabel(), "a4");
    EXPECT_FALSE(L.clip("dial")->isPlaying());

    // Solved: every later entry goes to the final state.
    L.EnabledFunc();
    // Flag 5 is now set, so entry skips the dials. The lock taken by the solution was lifted just
    // before, standing in for whatever would release it in play.
    enter(p);
    EXPECT_EQ(L.clip("dial")->currentLabel(), "a4");
}

TEST_F(Dial, WithoutItsPrerequisiteTheRightCombinationDoesNotOpen) {
    enter(dialParams());
    setSolution();
    EXPECT_FALSE(L.st.hit(5));
    EXPECT_FALSE(L.locked());

    L.st.setHit(4);  // the clue is seen while the dials stand on the solution
    L.wait(1000);
    EXPECT_FALSE(L.st.hit(5)) << "checked only on a press";
    // Dial 1 goes from 2 to 3, 4 and 1 while the other two stay on 3 and 4, so none of these
    // presses matches. The fourth brings it back to 2, and that press runs the check with flag 4
    // set.
    turn(1, 3);
    EXPECT_FALSE(L.st.hit(5));
    turn(1);  // back onto the solution
    EXPECT_TRUE(L.st.hit(5));
}

TEST_F(Dial, WrongCombinationStaysOpenForInput) {
    L.st.setHit(4);
    enter(dialParams());
    turn(1, 1);
    turn(2, 2);
    // One press short: dial 3 stops on frame 3 where 4 is wanted.
    turn(3, 2);
    EXPECT_EQ(dials(), std::vector<int>({2, 3, 3}));
    EXPECT_FALSE(L.st.hit(5));
    EXPECT_FALSE(L.locked());
    // No delay may be waiting, since a pending one would mean that the success path had been
    // started.
    EXPECT_EQ(L.rt->clock().pendingDelays(), 0);
}

TEST_F(Dial, Level3LeavesTheDoneFlagAndTheSubViewToItsAnimation) {
    DialLockParams p = dialParams();
    // With this off, solving still takes the lock and starts the 300 ms delay to "a3", but flag 5
    // and DOWN_CLIP stay as they were.
    p.setsDoneAtSolve = false;
    L.st.setHit(4);
    enter(p);
    setSolution();
    EXPECT_TRUE(L.locked());
    EXPECT_FALSE(L.st.hit(5));
    EXPECT_EQ(L.st.run.DOWN_CLIP.get(), L.clip("dial"));
    L.wait(300);
    EXPECT_EQ(L.clip("dial")->currentLabel(), "a3");
}

TEST_F(Dial, ButtonsAdvanceTheirDisplays) {
    DialLockParams p = dialParams();
    // In this mode the combination is read from the displays m1 to m3, and the controls c1 to c3
    // just receive the clicks. The buttons move to frame 2 once the puzzle is solved.
    p.withButtons = true;
    p.successDelay = 500;
    L.st.setHit(4);
    enter(p);
    for (int i = 1; i <= 3; ++i) {
        DisplayObject* c = L.at(control(i));
        EXPECT_TRUE(c->hasHandler(PointerEvent::Click, "NUM_CHANGE_FUN_Z_2"));
        EXPECT_EQ(c->field("num"), i);
        EXPECT_FALSE(c->handCursor()) << "buttons show no hand cursor";
    }
    turn(1, 1);
    turn(2, 2);
    EXPECT_EQ(dials("m"), std::vector<int>({2, 3, 1}));
    EXPECT_EQ(dials("c"), std::vector<int>({1, 1, 1})) << "the buttons do not turn";
    turn(3, 3);
    EXPECT_TRUE(L.st.hit(5));
    EXPECT_EQ(dials("c"), std::vector<int>({2, 2, 2}));
    EXPECT_FALSE(L.at("dial.c1")->hasHandler(PointerEvent::Click, "NUM_CHANGE_FUN_Z_2"));
    L.wait(490);
    EXPECT_EQ(L.clip("dial")->currentLabel(), "a2");
    L.wait(10);
    EXPECT_EQ(L.clip("dial")->currentLabel(), "a3");
}

// --- sequence pads ---------------------------------------------------------------------

SequencePadParams padParams() {
    SequencePadParams p = shot<SequencePadParams>(1, 7, 6);
    // The order begins with the same pad twice, so a run must tell the second press of pad 1 from
    // a fresh start. Flag 4 is the prerequisite and flag 6 is set on success.
    p.pads = 3;
    p.order = {1, 1, 2, 3};
    p.prerequisites = {4};
    p.successDelay = 500;
    p.glowQuality = 1;
    return p;
}

class Pad : public PuzzleTest {
  protected:
    Pad() : PuzzleTest("pad") {}
    void SetUp() override {
        PuzzleTest::SetUp();
        L.st.run.DOWN_CLIP = &sub();
    }
    void enter(const SequencePadParams& p) { L.puz->setUp(fresh(), p); }
    const std::vector<GlowFilter>& glow(int i) { return L.at(control(i))->filters(); }
    // Presses a pad and waits out its feedback.
    void tap(int i) {
        // 300 ms covers the longer of the two feedbacks, 300 for a correct press and 200 for a
        // wrong one, so the next press meets an open input.
        L.press(control(i));
        L.wait(300);
    }
    int count() { return L.puz->counter("Z_7_CLIP1_Count"); }
    int checks() { return L.puz->counter("Z_7_CLIP1_CheckCount"); }
};

TEST_F(Pad, CorrectPressGlowsGreenUnderTheLockFor300ms) {
    L.st.setHit(4);
    enter(padParams());
    EXPECT_FALSE(L.at("pad.c1")->handCursor()) << "pads show no hand cursor";
    L.press("pad.c1");
    // This must be an ASSERT: the lines below index the first filter, which would be out of bounds
    // on an empty list.
    ASSERT_EQ(glow(1).size(), 1u);
    EXPECT_EQ(glow(1)[0].color, 0x00FF00u);
    EXPECT_TRUE(glow(1)[0].inner);
    EXPECT_EQ(glow(1)[0].quality, 1);
    EXPECT_EQ(glow(1)[0].blurX, 30);
    EXPECT_EQ(glow(1)[0].strength, 2);
    EXPECT_EQ(checks(), 1);
    EXPECT_TRUE(L.locked());
    L.wait(299);
    EXPECT_TRUE(L.locked());
    L.wait(1);
    EXPECT_FALSE(L.locked());
    EXPECT_TRUE(glow(1).empty());
}

TEST_F(Pad, WrongPressGlowsRedFor200msAndRestartsTheAttempt) {
    L.st.setHit(4);
    enter(padParams());
    // After this press the second element, again 1, is expected, so pad 3 is wrong and both
    // counters fall back to 0.
    tap(1);
    L.press("pad.c3");
    EXPECT_EQ(glow(3)[0].color, 0xFF0000u);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(checks(), 0);
    L.wait(199);
    EXPECT_TRUE(L.locked());
    L.wait(1);
    EXPECT_FALSE(L.locked());
    EXPECT_TRUE(glow(3).empty());
    L.press("pad.c1");  // compared with the first element again
    EXPECT_EQ(glow(1)[0].color, 0x00FF00u);
}

TEST_F(Pad, WithoutThePrerequisiteEveryPressIsWrong) {
    enter(padParams());
    L.press("pad.c1");
    EXPECT_EQ(glow(1)[0].color, 0xFF0000u);
    EXPECT_EQ(count(), 0);
}

struct PadRun {
    const char* name;
    std::vector<int> presses;
    bool solved;
};

// Pad already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PadRuns : public Pad, public testing::WithParamInterface<PadRun> {};

TEST_P(PadRuns, Sequence) {
    L.st.setHit(4);
    enter(padParams());
    for (int i : GetParam().presses) tap(i);
    EXPECT_EQ(L.st.hit(6), GetParam().solved);
}

// In the retry run, 3 is compared with the second element 1 and fails, and the following 1, 1, 2,
// 3 is a whole attempt. In the failing run the third 1 is compared with 2, after which 2 and 3 are
// each compared with the first element. The lambda makes the test suffix, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PadRuns,
    testing::Values(PadRun{"InOrder", {1, 1, 2, 3}, true},
                    // The repeated first element: the third 1 is wrong, and does not start
                    // a new attempt of its own.
                    PadRun{"RepeatedFirstPadFailsOnItsThirdPress", {1, 1, 1, 2, 3}, false},
                    PadRun{"RetryAfterAWrongPress", {1, 3, 1, 1, 2, 3}, true},
                    PadRun{"Incomplete", {1, 1, 2}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pad, SolvingKeepsTheLockUntilTheFinalState) {
    SequencePadParams p = padParams();
    p.removeItem = 1;
    L.press("shelf.obj1_0");
    L.wait(600);
    L.st.setHit(4);
    enter(p);
    for (int i : {1, 1, 2}) tap(i);
    // Pressed without the wait of tap, so that the checks below see the state at the moment of
    // solving.
    L.press("pad.c3");
    EXPECT_TRUE(L.st.hit(6));
    EXPECT_FALSE(L.st.carried(1));
    EXPECT_FALSE(L.st.run.DOWN_CLIP);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(L.frameOf(control(i)), 2);
        EXPECT_FALSE(L.at(control(i))->hasHandler(PointerEvent::Click, "NUM_CHANGE_FUN_Z_7_CLIP1"));
    }
    // Two delays run from the last press: the feedback ends at 300 ms and the success delay at
    // 300+200=500 ms. The first must not release the lock that the second still relies on.
    L.wait(300);
    EXPECT_TRUE(glow(3).empty()) << "the feedback delay still clears the glows";
    EXPECT_TRUE(L.locked()) << "but keeps the lock";
    L.wait(200);
    EXPECT_EQ(L.clip("pad")->currentLabel(), "a3");
}

TEST_F(Pad, GlowsThatStayAreClearedOnlyByAWrongPress) {
    SequencePadParams p = padParams();
    p.correctGlowStays = true;
    p.order = {1, 2, 3};
    L.st.setHit(4);
    enter(p);
    L.press("pad.c1");
    // A correct press takes no lock in this mode, so the next press can follow without a wait.
    EXPECT_FALSE(L.locked());
    L.press("pad.c2");
    EXPECT_EQ(glow(1).size(), 1u);
    EXPECT_EQ(glow(2).size(), 1u);
    // The third element is 3, so pad 1 is wrong here although it was right at the start. After its
    // 200 ms the glows of the earlier correct presses are gone too.
    L.press("pad.c1");  // wrong
    L.wait(200);
    EXPECT_TRUE(glow(1).empty());
    EXPECT_TRUE(glow(2).empty());
    for (int i : {1, 2, 3}) L.press(control(i));
    EXPECT_TRUE(L.st.hit(6));
    L.wait(400);  // past every feedback delay, before the animation
    EXPECT_EQ(glow(1).size(), 1u) << "after the solution the green glows stay";
    EXPECT_EQ(glow(3).size(), 1u);
}

// --- ordered-click panel -----------------------------------------------------------------

OrderPanelParams orderParams() {
    // Six buttons with one prerequisite, flag 7; flag 8 is set on success.
    OrderPanelParams p = shot<OrderPanelParams>(3, 7, 8);
    p.order = {3, 1, 4, 6, 2, 5};
    p.prerequisite = 7;
    return p;
}

class Order : public PuzzleTest {
  protected:
    Order() : PuzzleTest("order") {}
    void enter() { L.puz->setUp(fresh(), orderParams()); }
    void tap(int i) {
        L.press(control(i));
        L.wait(300);
    }
};

TEST_F(Order, EachPressMarksTheButtonUnderTheLockFor300ms) {
    L.st.setHit(7);
    enter();
    L.press("order.c3");
    EXPECT_EQ(L.frameOf("order.c3"), 2);
    ASSERT_EQ(L.at("order.c3")->filters().size(), 1u);
    EXPECT_FALSE(L.at("order.c3")->filters()[0].inner);
    EXPECT_EQ(L.at("order.c3")->filters()[0].strength, 8);
    EXPECT_TRUE(L.locked());
    L.wait(300);
    EXPECT_FALSE(L.locked());
    EXPECT_TRUE(L.at("order.c3")->filters().empty());
    EXPECT_EQ(L.frameOf("order.c3"), 2) << "the button stays pressed";
}

TEST_F(Order, RightOrderOpens300msAfterTheSixthPress) {
    L.st.setHit(7);
    enter();
    // Five taps wait out their feedback and the sixth press does not, so the 300 ms to "a3" can be
    // measured from that press.
    for (int i : {3, 1, 4, 6, 2}) tap(i);
    L.press("order.c5");
    EXPECT_TRUE(L.st.hit(8));
    EXPECT_FALSE(L.at("order.c1")->hasHandler(PointerEvent::Click, "Z_7_CLIP3_ORDER_CLICK"));
    L.wait(299);
    EXPECT_EQ(L.clip("order")->currentLabel(), "a2");
    L.wait(1);
    EXPECT_EQ(L.clip("order")->currentLabel(), "a3");
}

struct OrderRun {
    const char* name;
    bool prerequisite;
    std::vector<int> presses;
};

// Each case fails first and is then entered again and solved, which shows that the failure left
// nothing behind.
class OrderFails : public Order, public testing::WithParamInterface<OrderRun> {};

TEST_P(OrderFails, NothingOpensUntilThePanelIsEnteredAgain) {
    L.st.setHit(7, GetParam().prerequisite);
    enter();
    for (int i : GetParam().presses) tap(i);
    EXPECT_FALSE(L.st.hit(8));
    EXPECT_TRUE(L.at("order.c1")->hasHandler(PointerEvent::Click, "Z_7_CLIP3_ORDER_CLICK"));
    // The count runs on past six: the first case reaches 12. Its last six presses are the right
    // order and still do not open the panel, because unlike the pads it does not restart an
    // attempt after a mistake.
    EXPECT_EQ(L.puz->counter("Z_7_CLIP3_CLICK_COUNT"), static_cast<int>(GetParam().presses.size()));

    // Flag 7 is set for both cases, so the new entry, with its count at 0 and its buttons back on
    // frame 1, is what makes the right order work.
    L.st.setHit(7);
    enter();
    EXPECT_EQ(L.puz->counter("Z_7_CLIP3_CLICK_COUNT"), 0);
    EXPECT_EQ(L.frameOf("order.c3"), 1);
    for (int i : {3, 1, 4, 6, 2, 5}) tap(i);
    EXPECT_TRUE(L.st.hit(8));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderFails,
    testing::Values(OrderRun{"OneWrongPress", true, {3, 2, 4, 6, 2, 5, 3, 1, 4, 6, 2, 5}},
                    OrderRun{"PrerequisiteMissing", false, {3, 1, 4, 6, 2, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
