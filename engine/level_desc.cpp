/*
 * Tests a level description's conditions against the record and builds the close-up states. Each
 * builder fills only the fields its shape uses and leaves the others at their defaults, so a
 * caller can still set extras such as keepItem, armWhen or delay on the returned State.
 */
#include "engine/level_desc.h"

namespace qv {

namespace {

bool value(const LevelState& st, const FlagRef& r) {
    return r.kind == FlagRef::Kind::Hit ? st.hit(r.n) : st.taken(r.n);
}

}  // namespace

bool Cond::holds(const LevelState& st) const {
    for (const FlagRef& r : all)
        if (!value(st, r)) return false;
    for (const FlagRef& r : none)
        if (value(st, r)) return false;
    return true;
}

// A hook counts only when it has a function, so a bare name still leaves the effect empty. A field
// added to Effect must be tested here too, or an effect with only that field passes for empty.
bool Effect::empty() const {
    return !lockOn && !lockOff && setFlags.empty() && hideTaken.empty() && reenable.empty() &&
           arm.empty() && overlays.empty() && play.empty() && gotoScene.empty() && !hook;
}

State waitItem(int done, int item, std::string skipTo) {
    State s;
    s.shape = State::Shape::WaitItem;
    s.done = done;
    s.item = item;
    s.skipTo = std::move(skipTo);
    return s;
}

State waitPress(int done, PressAction press, std::string skipTo) {
    State s;
    s.shape = State::Shape::WaitPress;
    s.done = done;
    s.press = std::move(press);
    s.skipTo = std::move(skipTo);
    return s;
}

// State::done stays 0 here: a puzzle's done flag is in its own parameters.
State puzzle(PuzzleParams p) {
    State s;
    s.shape = State::Shape::Puzzle;
    s.puzzle = std::move(p);
    return s;
}

State animation(int setFlag, bool leaveSubView) {
    State s;
    s.shape = State::Shape::Animation;
    s.setFlag = setFlag;
    s.leaveSubView = leaveSubView;
    return s;
}

// The second step waits like the first: the same fields, another shape.
State intermediate(int done, int item, std::string skipTo) {
    State s = waitItem(done, item, std::move(skipTo));
    s.shape = State::Shape::Intermediate;
    return s;
}

State intermediate(int done, PressAction press, std::string skipTo) {
    State s = waitPress(done, std::move(press), std::move(skipTo));
    s.shape = State::Shape::Intermediate;
    return s;
}

State finalState(std::vector<int> offers, bool pictureChanges) {
    State s;
    s.shape = State::Shape::Final;
    s.offers = std::move(offers);
    s.pictureChanges = pictureChanges;
    return s;
}

// With the default `also` the condition is empty and holds, which leaves the guard flag as the
// only bar to the close.
State autoClose(int guard, std::vector<int> offers, Cond also) {
    State s;
    s.shape = State::Shape::AutoClose;
    s.guard = guard;
    s.offers = std::move(offers);
    s.autoWhen = std::move(also);
    return s;
}

State script(Hook hook, bool stop) {
    State s;
    s.shape = State::Shape::Script;
    s.hook = std::move(hook);
    s.stop = stop;
    return s;
}

// Replaces a hook the state already has; the two are not chained.
State withHook(State s, Hook hook) {
    s.hook = std::move(hook);
    return s;
}

}  // namespace qv
