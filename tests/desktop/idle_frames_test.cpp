// The desktop loop sleeps through idle display frames: skipping them must leave the
// runtime exactly where running them would have.
#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "tests/platform/support.h"

namespace qv {
namespace {

std::shared_ptr<const Library> library() {
    return test::libraryOf(R"({
        "library": {"fps": 24, "width": 800, "height": 480, "main": "Main"},
        "clips": {
            "Main": {"frames": 1, "children": [{"clip": "Spin", "name": "spin"}]},
            "Spin": {"frames": 4, "autoplay": false,
                     "children": [{"rect": [10, 10], "fill": "#ff0000"}]}
        }})");
}

// A started runtime whose first picture has been taken, so nothing is pending.
struct Idle {
    Runtime rt{library(), {}};
    Clip* spin = nullptr;
    Idle() {
        rt.start();
        spin = rt.find("spin")->asClip();
        rt.advanceTo(100);
        bool all = false;
        rt.takeDamage(all);
    }
};

TEST(IdleFrames, SkippingLeavesTheSameFrameCountAndSchedule) {
    // At 24 fps frame times are rounded down (41, 83, 125, ... ms): times just before, on
    // and after a frame, and ten minutes on.
    for (Millis t : {124, 125, 126, 599'999, 600'000, 600'017}) {
        SCOPED_TRACE(t);
        Idle skipped, ran;
        ASSERT_FALSE(skipped.rt.busy());
        EXPECT_EQ(skipped.rt.nextWorkDue(), std::nullopt);
        skipped.rt.skipIdleFrames(t);
        skipped.rt.advanceTo(t);
        ran.rt.advanceTo(t);
        EXPECT_EQ(skipped.rt.frameCount(), ran.rt.frameCount());
        EXPECT_EQ(skipped.rt.clock().nextDue(), ran.rt.clock().nextDue());
        // Frames go on normally afterwards.
        skipped.rt.advanceTo(t + 1000);
        ran.rt.advanceTo(t + 1000);
        EXPECT_EQ(skipped.rt.frameCount(), ran.rt.frameCount());
    }
}

TEST(IdleFrames, ContentWorkStopsTheSkipAndFramesAfterItRun) {
    Idle skipped, ran;
    for (Idle* i : {&skipped, &ran}) {
        Clip* spin = i->spin;
        i->rt.clock().after(4900, [spin] { spin->play(); });
    }
    EXPECT_EQ(skipped.rt.nextWorkDue(), Millis(100 + 4900));
    skipped.rt.skipIdleFrames(7000);
    skipped.rt.advanceTo(7000);
    ran.rt.advanceTo(7000);
    EXPECT_EQ(skipped.rt.frameCount(), ran.rt.frameCount());
    EXPECT_EQ(skipped.spin->currentFrame(), ran.spin->currentFrame());
    EXPECT_TRUE(skipped.rt.busy());
}

TEST(IdleFrames, NothingIsSkippedWhileBusy) {
    Idle i;
    i.spin->play();
    ASSERT_TRUE(i.rt.busy());
    auto before = i.rt.frameCount();
    auto due = i.rt.clock().nextDue();
    i.rt.skipIdleFrames(5000);
    EXPECT_EQ(i.rt.frameCount(), before);
    EXPECT_EQ(i.rt.clock().nextDue(), due);
}

TEST(IdleFrames, NothingToSkipBeforeTheNextFrameIsDue) {
    Idle i;
    auto before = i.rt.frameCount();
    auto due = *i.rt.clock().nextDue();
    i.rt.skipIdleFrames(due - 1);
    EXPECT_EQ(i.rt.frameCount(), before);
    EXPECT_EQ(i.rt.clock().nextDue(), due);
}

}  // namespace
}  // namespace qv
