// Tweens: easing curves, end values, timing on 25 fps display frames, bent paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/runtime/support.h"

namespace qv::test {
namespace {

struct EaseCase {
    Ease ease;
    double t, expected;
};

// Quadratic ease-out is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. Sine ease-in is 1 -
// cos(t * pi / 2), which makes the angle pi / 4 at half time. Times outside 0 to 1 give the value
// of the nearer end.
TEST(Ease, Curves) {
    const EaseCase cases[] = {
        {Ease::QuadOut, 0, 0}, {Ease::QuadOut, 0.5, 0.75},
        {Ease::QuadOut, 1, 1}, {Ease::QuadOut, 0.25, 0.4375},
        {Ease::SineIn, 0, 0},  {Ease::SineIn, 0.5, 1 - std::cos(M_PI / 4)},
        {Ease::SineIn, 1, 1},  {Ease::Linear, 0.3, 0.3},
        {Ease::Linear, -1, 0}, {Ease::SineIn, 2, 1},  // clamped to the tween's span
    };
    for (const auto& c : cases)
        EXPECT_NEAR(applyEase(c.ease, c.t), c.expected, 1e-12)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

// A stage with one object to move: the marker `dot` at (10, 20) in a one-frame main clip.
struct DotStage {
    // A constructor cannot use the ASSERT macros, because they return from the function, so a load
    // error is recorded with EXPECT.
    DotStage() {
        auto r = loadLibraryFromDocuments({{"tween.json",
                                            R"({"library": {"fps": 25, "main": "M"},
                  "clips": {"M": {"children": [{"clip": null, "name": "dot", "x": 10, "y": 20}]}}})"}},
                                          ".");
        EXPECT_TRUE(r.library) << r.error;
        rt = std::make_unique<Runtime>(r.library, Services{});
        rt->start();
        dot = rt->find("dot");
    }
    std::unique_ptr<Runtime> rt;
    DisplayObject* dot = nullptr;
};

// Each test gets a new runtime at time 0 with the dot at its starting place. The table tests build
// a further DotStage per row, so no row inherits another's clock or position.
class TweenTest : public testing::Test, public DotStage {};

TEST_F(TweenTest, CompletesOnTheFirstFrameAtOrAfterItsEnd) {
    std::vector<Millis> done;
    TweenSpec s;
    s.x = 100;
    s.y = 200;
    s.duration = 500;
    s.onComplete = [&] { done.push_back(rt->now()); };
    rt->tweens().start(*dot, s);
    // 480 is the last frame before the end at 500. Going on to 519 shows that passing the end
    // between frames completes nothing.
    rt->advanceTo(480);
    EXPECT_TRUE(done.empty());
    EXPECT_LT(dot->x(), 100);
    EXPECT_EQ(rt->tweens().running(), 1);
    rt->advanceTo(519);
    EXPECT_TRUE(done.empty());
    rt->advanceTo(520);  // 500 ms falls between frames: the frame at 520 ends it
    EXPECT_EQ(done, std::vector<Millis>{520});
    // Compared exactly, without a tolerance: the finished tween must leave the target value
    // itself, free of rounding from the curve.
    EXPECT_EQ(dot->x(), 100);
    EXPECT_EQ(dot->y(), 200);
    EXPECT_EQ(rt->tweens().running(), 0);
    // Runs well past the end to show that the callback fires once only.
    rt->advanceTo(1000);
    EXPECT_EQ(done.size(), 1u);
}

// The end is the first frame at or after start plus duration: 10 + 100 = 110 gives 120, and 0 +
// 200 falls on a frame and ends there. A duration of 0 does not finish at once but waits for the
// next frame, at 40.
TEST_F(TweenTest, TimingTable) {
    struct Case {
        Millis startAt, duration, endsAt;
    };
    const Case cases[] = {
        {0, 500, 520}, {0, 200, 200}, {0, 300, 320}, {10, 100, 120}, {40, 40, 80}, {0, 0, 40},
    };
    for (const auto& c : cases) {
        DotStage fresh;
        fresh.rt->advanceTo(c.startAt);
        // No clock time is negative, so -1 left in place means the callback never ran.
        Millis ended = -1;
        TweenSpec s;
        s.x = 1;
        s.duration = c.duration;
        s.onComplete = [&] { ended = fresh.rt->now(); };
        fresh.rt->tweens().start(*fresh.dot, s);
        fresh.rt->advanceTo(2000);
        EXPECT_EQ(ended, c.endsAt) << "start " << c.startAt << ", " << c.duration << " ms";
    }
}

struct PathCase {
    const char* name;
    Ease ease;
    std::optional<std::pair<double, double>> control;
    Millis at;
    double x, y;
};

// At 200 of 400 ms ease-out has covered 0.75 of the way: 10 + 75 = 85 and 20 + 150 = 170. At 120
// ms the linear tween has covered 0.3, giving (40, 80). For the bent path the chord's midpoint is
// (60, 120) and the control point (10, 220), so half time lies at (35, 170).
TEST_F(TweenTest, PositionsAlongTheWay) {
    // From (10, 20) to (110, 220) over 400 ms; frames at 40 ms.
    const PathCase cases[] = {
        {"quadratic ease-out, the default, half way", Ease::QuadOut, std::nullopt, 200, 85, 170},
        {"sine ease-in, half way", Ease::SineIn, std::nullopt, 200,
         10 + 100 * (1 - std::cos(M_PI / 4)), 20 + 200 * (1 - std::cos(M_PI / 4))},
        {"linear, a quarter", Ease::Linear, std::nullopt, 120, 40, 80},
        // A quadratic curve through the control point: at half time it is half way
        // between the chord's midpoint and the control point.
        {"bent path, half way", Ease::Linear, std::make_pair(10.0, 220.0), 200, 35, 170},
        {"bent path, the end", Ease::Linear, std::make_pair(10.0, 220.0), 400, 110, 220},
    };
    for (const auto& c : cases) {
        DotStage fresh;
        TweenSpec s;
        s.x = 110;
        s.y = 220;
        s.duration = 400;
        s.ease = c.ease;
        s.control = c.control;
        fresh.rt->tweens().start(*fresh.dot, s);
        fresh.rt->advanceTo(c.at);
        EXPECT_NEAR(fresh.dot->x(), c.x, 1e-9) << c.name;
        EXPECT_NEAR(fresh.dot->y(), c.y, 1e-9) << c.name;
    }
}

TEST_F(TweenTest, TheDefaultEasingIsQuadraticEaseOut) {
    EXPECT_EQ(TweenSpec{}.ease, Ease::QuadOut);
}

// Only y has a target, so the x set by code in mid-tween must survive to the end. The target of 0
// also shows that zero is a real destination, distinct from no target.
TEST_F(TweenTest, AnAbsentAxisIsLeftToTheCode) {
    TweenSpec s;
    s.y = 0;
    s.duration = 200;
    rt->tweens().start(*dot, s);
    rt->advanceTo(80);
    dot->setX(333);
    rt->advanceTo(400);
    EXPECT_EQ(dot->x(), 333);
    EXPECT_EQ(dot->y(), 0);
}

// The tweens of 80 and 60 ms both end on the frame at 80, and the one started first reports first
// although the other was due earlier. The chained tween has no duration, yet it starts during that
// frame's callbacks and so completes at 120.
TEST_F(TweenTest, CallbacksRunInStartOrderAndATweenTheyStartJoinsTheNextFrame) {
    std::vector<std::string> log;
    auto tween = [&](const std::string& name, Millis d) {
        TweenSpec s;
        s.x = 0;
        s.duration = d;
        // The name is copied because the parameter is gone by the time the callback runs. The log
        // and the fixture outlive the tweens and are captured by reference.
        s.onComplete = [&, name] { log.push_back(name + "@" + std::to_string(rt->now())); };
        return s;
    };
    TweenSpec first = tween("first", 80);
    first.onComplete = [&] {
        log.push_back("first@" + std::to_string(rt->now()));
        rt->tweens().start(*dot, tween("chained", 0));
    };
    rt->tweens().start(*dot, first);
    rt->tweens().start(*dot, tween("second", 60));
    rt->advanceTo(200);
    EXPECT_EQ(log, (std::vector<std::string>{"first@80", "second@80", "chained@120"}));
}

TEST_F(TweenTest, CancelledTweensAndTweensOfGoneObjectsEndQuietly) {
    bool called = false;
    TweenSpec s;
    s.x = 500;
    s.duration = 100;
    s.onComplete = [&] { called = true; };
    TweenId id = rt->tweens().start(*dot, s);
    rt->tweens().cancel(id);
    // The same spec starts again, so cancelling by object is tried on a live tween after
    // cancelling by id. No frame passes in between, which is why the dot must still be at 10 in
    // the end.
    rt->tweens().start(*dot, s);
    rt->tweens().cancelOf(dot);
    EXPECT_EQ(rt->tweens().running(), 0);

    // This clip is never added to the main clip, so the pointer here can destroy it directly. The
    // tween then has to end without touching the object or calling back.
    auto loose = rt->makeClip("M", "loose");
    rt->tweens().start(*loose, s);
    loose.reset();  // the object is destroyed mid-tween
    rt->advanceTo(400);
    EXPECT_FALSE(called);
    EXPECT_EQ(rt->tweens().running(), 0);
    EXPECT_EQ(dot->x(), 10);
}

}  // namespace
}  // namespace qv::test
