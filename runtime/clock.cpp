/*
 * Runs callbacks in order of due time, then of scheduling, on a time that moves only inside
 * advanceTo(). A timer's data sits in entries_ under its id and its (due, seq) key in queue_, so
 * the two have to change together. A group passes itself along when it schedules, and the clock
 * keeps the group's ids_ in step as timers end.
 */
#include "runtime/clock.h"

#include <vector>

namespace qv {

TimerId TimerGroup::every(Millis interval, std::function<void()> fn) {
    return clock_->every(interval, std::move(fn), this, internal_);
}

TimerId TimerGroup::after(Millis delay, std::function<void()> fn) {
    return clock_->after(delay, std::move(fn), this, internal_);
}

void TimerGroup::cancel(TimerId id) {
    if (ids_.count(id)) clock_->cancel(id);
}

void TimerGroup::cancelAll() {
    // Walks a copy, because each cancel() erases its id from ids_ through drop() and would break
    // the loop's iterator.
    auto ids = ids_;
    for (TimerId id : ids) clock_->cancel(id);
    ids_.clear();
}

bool TimerGroup::pending(TimerId id) const {
    return ids_.count(id) > 0;
}

Clock::~Clock() {
    // A group may outlive the clock. With its ids_ emptied here, its destructor has nothing left
    // to cancel on a clock that is gone.
    for (auto& [id, e] : entries_)
        if (e.group) e.group->ids_.erase(id);
}

TimerId Clock::every(Millis interval, std::function<void()> fn, TimerGroup* group, bool internal) {
    // An interval of 0 marks a one-shot entry, so a repeating timer needs at least 1.
    if (interval < 1) interval = 1;
    TimerId id = nextId_++;
    Entry e{now_ + interval, seq_++, interval, internal, std::move(fn), group};
    queue_.insert({{e.due, e.seq}, id});
    entries_.emplace(id, std::move(e));
    if (group) group->ids_.insert(id);
    return id;
}

TimerId Clock::after(Millis delay, std::function<void()> fn, TimerGroup* group, bool internal) {
    if (delay < 0) delay = 0;
    TimerId id = nextId_++;
    Entry e{now_ + delay, seq_++, 0, internal, std::move(fn), group};
    queue_.insert({{e.due, e.seq}, id});
    entries_.emplace(id, std::move(e));
    if (group) group->ids_.insert(id);
    return id;
}

void Clock::drop(TimerId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    queue_.erase({{it->second.due, it->second.seq}, id});
    if (it->second.group) it->second.group->ids_.erase(id);
    entries_.erase(it);
}

void Clock::cancel(TimerId id) {
    drop(id);
}

// With every(100) scheduled at 0, advanceTo(250) runs it at 100 and at 200, leaves it due at 300
// and ends with now_ at 250.
void Clock::advanceTo(Millis t) {
    while (!queue_.empty()) {
        auto first = *queue_.begin();
        Millis due = first.first.first;
        if (due > t) break;
        TimerId id = first.second;
        queue_.erase(queue_.begin());
        Entry& e = entries_.at(id);
        if (due > now_) now_ = due;
        std::function<void()> fn;
        if (e.interval > 0) {
            // A repeating timer is due again one interval later, behind work already queued.
            e.due = due + e.interval;
            e.seq = seq_++;
            queue_.insert({{e.due, e.seq}, id});
            fn = e.fn;  // a copy: the callback may cancel its own timer
        } else {
            fn = std::move(e.fn);
            if (e.group) e.group->ids_.erase(id);
            // The entry goes before the callback runs, so the callback already finds its own id no
            // longer pending.
            entries_.erase(id);
        }
        fn();
    }
    if (t > now_) now_ = t;
}

std::optional<Millis> Clock::nextDue() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.begin()->first.first;
}

std::optional<Millis> Clock::nextDueExcept(TimerId id) const {
    for (const auto& entry : queue_)
        if (entry.second != id) return entry.first.first;
    return std::nullopt;
}

int Clock::pendingDelays() const {
    int n = 0;
    for (const auto& [id, e] : entries_)
        if (e.interval == 0 && !e.internal) ++n;
    return n;
}

}  // namespace qv
