/*
 * Steps one dial on each press and solves the lock when every dial shows its solution frame.
 * read() checks the description, setUp() puts the dials on frame 1 and arms the controls, and
 * press() advances a dial and compares them all. No tally is kept between presses: the frames on
 * show are the state, so an unsolved lock starts over at its next set-up.
 */
#include "engine/puzzles/dial_lock.h"

#include "engine/effect_sounds.h"
#include "engine/puzzles.h"
#include "engine/puzzles/reading.h"

namespace qv {

namespace {

std::string num(int i) {
    return std::to_string(i);
}

// arm() and disarm() must be given the same key, so both take it from here.
std::string handler(const DialLockParams& p) {
    return p.withButtons ? "NUM_CHANGE_FUN_Z_2"
                         : Puzzles::prefix(p.scene, p.zoom) + "_NUM_CHANGE_FUN_1";
}

void press(Puzzles& z, const ClipRef& ref, const DialLockParams& p, int i) {
    Clip* sub = ref.get();
    if (!sub) return;
    const std::string shown = p.withButtons ? "m" : "c";
    Clip* d = sub->needClip(shown + num(i));
    if (!d) return;
    // Straight to frame 1 from W-1: the dial never rests on its wrap frame.
    const int next = d->currentFrame() + 1;
    // With wrap 11 the dial shows 1 to 10: from 9 it goes to 10, while from 10 next is 11 and it
    // goes to 1.
    d->gotoAndStop(next >= p.wrap ? 1 : next);

    int count = 0;
    // Until the prerequisites are met the count stays 0, which cannot equal dials because read()
    // demands at least one. The dials still turn, and a later press counts them as they stand.
    if (z.prerequisitesMet(p.prerequisites))
        for (int j = 1; j <= p.dials; ++j) {
            Clip* dj = sub->childClip(shown + num(j));
            if (dj && j - 1 < static_cast<int>(p.solution.size()) &&
                dj->currentFrame() == p.solution[j - 1])
                ++count;
        }
    // The step that solves the lock sounds as the solve alone.
    if (count != p.dials) {
        z.ctx().playSound1(effect_sound::kDial);
        return;
    }

    z.disarm(*sub, p.dials, handler(p), [&p](Clip& c) {
        c.setHandCursor(false);
        if (p.withButtons) c.gotoAndStop(2);
    });
    z.solved(ref, p, p.setsDoneAtSolve, p.removeItem);
}

}  // namespace

DialLockParams PuzzleKind<DialLockParams>::read(const PuzzleReading& r) {
    r.only({"dials", "wrap", "solution", "needs", "done", "success_delay", "uses_up",
            "with_buttons", "done_at_solve", "puzzle_label", "anim_label", "final_label"});
    DialLockParams p;
    p.dials = r.whole("dials", 0, 1, 1000);
    p.wrap = r.whole("wrap", 0, 2, 1000);
    if (!p.dials || !p.wrap) r.fail("needs \"dials\" and \"wrap\"");
    // The limit is wrap - 1 because press() never leaves a dial on a higher frame, so a larger
    // number could not be matched.
    p.solution = r.wholes("solution", 1, p.wrap - 1);
    if (static_cast<int>(p.solution.size()) != p.dials)
        r.fail("\"solution\" needs one frame per dial (" + std::to_string(p.dials) + ")");
    p.prerequisites = r.flags("needs");
    p.setsDoneAtSolve = r.boolean("done_at_solve", true);
    p.removeItem = r.item("uses_up");
    p.withButtons = r.boolean("with_buttons", false);
    r.common(p);
    r.controls("c", p.dials);
    if (p.withButtons) r.controls("m", p.dials);
    return p;
}

void PuzzleKind<DialLockParams>::setUp(Puzzles& z, Clip& sub, const DialLockParams& p) {
    if (!z.enter(sub, p)) return;
    ClipRef ref(&sub);
    z.arm(
        sub, p.dials, handler(p),
        [&](Clip& c, int i) {
            c.gotoAndStop(1);
            // Dials show the hand; the buttons of a lock with displays are armed without it,
            // like the pads.
            if (p.withButtons) {
                if (Clip* m = sub.needClip("m" + num(i))) m->gotoAndStop(1);
            } else {
                c.setHandCursor(true);
            }
        },
        [&z, ref, p](int i) { press(z, ref, p, i); });
}

}  // namespace qv
