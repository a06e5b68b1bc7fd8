// The one clock: every piece of time-driven work (display frames, repeating timers,
// one-shot delays) sits in one queue ordered by due time, then by scheduling order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace qv {

using TimerId = std::uint64_t;
using Millis = std::int64_t;

class Clock;

// Owns timers: destroying the group (or calling cancelAll) cancels every timer and delay
// scheduled through it, so an owner's timers end with it.
class TimerGroup {
  public:
    // An internal group holds the runtime's or a platform's own work (e.g. a simulated
    // network's answers), which pendingDelays() leaves out.
    explicit TimerGroup(Clock& clock, bool internal = false)
        : clock_(&clock), internal_(internal) {}
    ~TimerGroup() { cancelAll(); }
    TimerGroup(const TimerGroup&) = delete;
    TimerGroup& operator=(const TimerGroup&) = delete;

    TimerId every(Millis interval, std::function<void()> fn);  // repeating timer
    TimerId after(Millis delay, std::function<void()> fn);     // one-shot delay
    void cancel(TimerId id);
    void cancelAll();
    bool pending(TimerId id) const;
    std::size_t size() const { return ids_.size(); }

  private:
    friend class Clock;
    Clock* clock_;
    bool internal_;
    std::set<TimerId> ids_;
};

class Clock {
  public:
    Clock() = default;
    ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    Millis now() const { return now_; }
    // Schedules work. `group` may be null (the work then lives until it runs or is cancelled).
    // `internal` marks the runtime's own work (display frames), left out of pendingDelays().
    TimerId every(Millis interval, std::function<void()> fn, TimerGroup* group = nullptr,
                  bool internal = false);
    TimerId after(Millis delay, std::function<void()> fn, TimerGroup* group = nullptr,
                  bool internal = false);
    void cancel(TimerId id);
    bool pending(TimerId id) const { return entries_.count(id) > 0; }

    // Runs every piece of work due at or before `t`, in order, moving now() along; then
    // now() = t. Work scheduled while running that is also due by `t` runs too.
    void advanceTo(Millis t);
    // Due time of the earliest pending work.
    std::optional<Millis> nextDue() const;
    // The same, leaving out one piece of work.
    std::optional<Millis> nextDueExcept(TimerId id) const;
    // Pending one-shot delays of the content (repeating timers and internal work excluded).
    int pendingDelays() const;

  private:
    struct Entry {
        Millis due;
        std::uint64_t seq;
        Millis interval;  // 0 for a one-shot delay
        bool internal;
        std::function<void()> fn;
        TimerGroup* group;
    };
    void drop(TimerId id);
    Millis now_ = 0;
    std::uint64_t seq_ = 0;
    TimerId nextId_ = 1;
    std::map<TimerId, Entry> entries_;
    std::set<std::pair<std::pair<Millis, std::uint64_t>, TimerId>> queue_;
    friend class TimerGroup;
};

}  // namespace qv
