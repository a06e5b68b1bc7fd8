// The one clock: due time, then scheduling order; timer groups; display frame times.
#include "runtime/clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/runtime/support.h"

namespace qv::test {
namespace {

// Collects one line per callback that runs. The callbacks from note() point back at this object,
// so it must stay alive and in place while the clock can still run them.
struct Log {
    Clock& clock;
    std::vector<std::string> lines;
    // The time is read when the callback runs, not when it is made: note("A") scheduled for 100
    // records "100 A". The text is copied into the function, so a temporary argument is fine.
    std::function<void()> note(const std::string& what) {
        return [this, what] { lines.push_back(std::to_string(clock.now()) + " " + what); };
    }
};

TEST(Clock, RunsWorkByDueTimeThenSchedulingOrder) {
    Clock clock;
    Log log{clock, {}};
    clock.after(100, log.note("A"));
    clock.every(50, log.note("B"));
    clock.after(50, log.note("C"));
    clock.after(100, log.note("D"));
    // The bound is inclusive, so work due at exactly 100 still runs. Each callback sees its own
    // due time as now(), which is why the log has "50 B" although the target is 100.
    clock.advanceTo(100);
    // B is due again at 100, queued when it ran at 50: behind A and D.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"50 B", "50 C", "100 A", "100 D", "100 B"}));
    EXPECT_EQ(clock.now(), 100);
}

TEST(Clock, WorkScheduledWhileRunningRunsInTheSameAdvanceWhenDue) {
    Clock clock;
    Log log{clock, {}};
    // Delays set inside this callback count from 10, the time it runs at, not from the target of
    // 20. They come due at 10, 15 and 110, and only the first two fall within this advance.
    clock.after(10, [&] {
        log.lines.push_back("10 first");
        // Due at 10 as well, but scheduled after "second", so it runs behind it rather than at
        // once.
        clock.after(0, log.note("zero delay"));
        clock.after(5, log.note("five later"));
        clock.after(100, log.note("too late"));
    });
    clock.after(10, log.note("second"));
    clock.advanceTo(20);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"10 first", "10 second", "10 zero delay",
                                                   "15 five later"}));
    // The clock ends on the target even though the last work ran at 15.
    EXPECT_EQ(clock.now(), 20);
    EXPECT_EQ(clock.nextDue(), 110);
}

TEST(Clock, RepeatingTimersTickEveryIntervalUntilCancelled) {
    Clock clock;
    Log log{clock, {}};
    // Declared ahead of the timer because the callback captures it by reference; it gets its value
    // when every() returns, before the first tick can read it.
    TimerId id = 0;
    int ticks = 0;
    id = clock.every(30, [&] {
        log.lines.push_back(std::to_string(clock.now()));
        // Cancelling during the tick at 90 must also stop the next one. Advancing to 200 leaves
        // room for ticks at 120, 150 and 180, which would show up in the log.
        if (++ticks == 3) clock.cancel(id);  // from inside its own tick
    });
    clock.advanceTo(200);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"30", "60", "90"}));
    EXPECT_FALSE(clock.pending(id));
}

TEST(TimerGroup, CancelAllEndsItsTimersAndDelaysOnly) {
    Clock clock;
    Log log{clock, {}};
    TimerGroup group(clock);
    group.every(30, log.note("group tick"));
    TimerId d = group.after(70, log.note("group delay"));
    clock.after(70, log.note("other delay"));
    EXPECT_EQ(group.size(), 2u);
    EXPECT_TRUE(group.pending(d));
    clock.advanceTo(40);
    // At 40 the group has ticked once and its delay is still waiting. Both delays are due at 70,
    // so the log shows that only the one outside the group survives.
    group.cancelAll();
    EXPECT_EQ(group.size(), 0u);
    EXPECT_FALSE(group.pending(d));
    clock.advanceTo(200);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"30 group tick", "70 other delay"}));
}

TEST(TimerGroup, DestroyingTheOwnerCancelsItsWorkEvenFromItsOwnTick) {
    Clock clock;
    Log log{clock, {}};
    auto group = std::make_unique<TimerGroup>(clock);
    group->after(50, log.note("never"));
    group->every(20, [&] {
        log.lines.push_back(std::to_string(clock.now()) + " tick");
        // This cancels the timer whose callback is still running and leaves group null, so nothing
        // after it in the callback may use group.
        group.reset();  // the owner ends inside its own timer
    });
    TimerId other = clock.after(60, log.note("other"));
    clock.advanceTo(100);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"20 tick", "60 other"}));
    EXPECT_FALSE(clock.pending(other));
    // A repeating timer left behind by the group would still have a due time here.
    EXPECT_FALSE(clock.nextDue().has_value());
}

TEST(TimerGroup, CancelOfAnotherGroupsTimerDoesNothing) {
    Clock clock;
    TimerGroup a(clock), b(clock);
    TimerId id = a.after(10, [] {});
    // Both groups share one clock, so the id is known to it; the group has to check that the timer
    // is its own before cancelling.
    b.cancel(id);
    EXPECT_TRUE(a.pending(id));
    a.cancel(id);
    EXPECT_FALSE(clock.pending(id));
}

TEST(Clock, PendingDelaysCountOnlyTheContentsOneShots) {
    Clock clock;
    TimerGroup content(clock), internal(clock, true);
    content.after(10, [] {});
    content.every(10, [] {});
    internal.after(10, [] {});
    clock.after(10, [] {});
    clock.after(
        10, [] {}, nullptr, true);
    // The two are content.after and the plain clock.after. The repeating timer, the internal
    // group's delay and the delay flagged with true are left out.
    EXPECT_EQ(clock.pendingDelays(), 2);
    clock.advanceTo(10);
    EXPECT_EQ(clock.pendingDelays(), 0);
}

std::shared_ptr<const Library> libraryAt(int fps) {
    std::string doc =
        R"({"library": {"fps": )" + std::to_string(fps) + R"(, "main": "M"}, "clips": {"M": {}}})";
    auto r = loadLibraryFromDocuments({{"fps.json", doc}}, ".");
    EXPECT_TRUE(r.library) << r.error;
    return r.library;
}

// Times of the first display frames after start() at t = 0.
std::vector<Millis> frameTimes(int fps, int count) {
    Runtime rt(libraryAt(fps), {});
    std::vector<Millis> times;
    rt.start();
    std::uint64_t seen = 0;
    for (Millis t = 1; static_cast<int>(times.size()) < count && t < 10000; ++t) {
        rt.advanceTo(t);
        if (rt.frameCount() != seen) {
            seen = rt.frameCount();
            times.push_back(t);
        }
    }
    EXPECT_EQ(rt.clock().pendingDelays(), 0) << "display frames are not delays";
    return times;
}

TEST(DisplayFrames, FallOnExactMultiplesOfTheFrameTime) {
    EXPECT_EQ(frameTimes(25, 4), (std::vector<Millis>{40, 80, 120, 160}));
    // 1000/24 is not whole: frame k is at floor(k * 1000 / 24), with no drift.
    EXPECT_EQ(frameTimes(24, 4), (std::vector<Millis>{41, 83, 125, 166}));
    auto many = frameTimes(24, 24);
    // Frame 24 is at floor(24 * 1000 / 24) = 1000. Adding a rounded 41 each time would give 984.
    EXPECT_EQ(many.back(), 1000);
}

TEST(DisplayFrames, CountFromStartAndShareTheQueueWithTimers) {
    Runtime rt(libraryAt(25), {});
    std::vector<std::string> order;
    // Moves the clock before start(), so the first frame is due at 15 + 40 = 55 rather than at 40.
    rt.advanceTo(15);
    rt.start();
    rt.clock().after(40, [&] { order.push_back("delay@" + std::to_string(rt.now())); });
    rt.onRender([&] { order.push_back("frame@" + std::to_string(rt.now())); });
    rt.advanceTo(55);
    // The frame was queued first (by start), so it runs first at the same time.
    EXPECT_EQ(order, (std::vector<std::string>{"frame@55", "delay@55"}));
    EXPECT_EQ(rt.frameCount(), 1u);
}

TEST(DisplayFrames, WorkAFrameSchedulesForTheNextFrameTimeRunsAfterThatFrame) {
    Runtime rt(libraryAt(25), {});
    std::vector<std::string> order;
    rt.start();
    bool once = false;
    rt.onRender([&] {
        order.push_back("frame@" + std::to_string(rt.now()));
        if (!once) {
            once = true;
            // Set during the frame at 40, so it is due at 80 together with the next frame. That
            // frame is already ahead in the queue and runs first.
            rt.clock().after(40, [&] { order.push_back("delay@" + std::to_string(rt.now())); });
        }
    });
    rt.advanceTo(80);
    EXPECT_EQ(order, (std::vector<std::string>{"frame@40", "frame@80", "delay@80"}));
}

}  // namespace
}  // namespace qv::test
