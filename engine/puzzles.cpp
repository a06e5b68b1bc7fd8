/*
 * Carries the steps the code puzzles share from entry to solve. The order is enter(), then arm()
 * only if that answers true, then on the solving press disarm() and solved(). Presses and the
 * delayed animation run through guard(), so they do nothing once the level is disposed.
 */
#include "engine/puzzles.h"

#include <algorithm>

#include "engine/effect_sounds.h"
#include "engine/inventory.h"

namespace qv {

// The zoom comes first: scene 3, zoom 2 gives "Z_2_CLIP3".
std::string Puzzles::prefix(int scene, int zoom) {
    return "Z_" + std::to_string(zoom) + "_CLIP" + std::to_string(scene);
}

int Puzzles::counter(const std::string& name) const {
    auto it = counters_.find(name);
    return it == counters_.end() ? 0 : it->second;
}

// An empty list counts as met; a flag number outside the table reads as 0 and so blocks the
// puzzle.
bool Puzzles::prerequisitesMet(const std::vector<int>& flags) const {
    for (int f : flags)
        if (!ctx_.state().hit(f)) return false;
    return true;
}

// Shared start of the code puzzles: a solved one shows its final state, any other stands
// on its puzzle label to be armed.
bool Puzzles::enter(Clip& sub, const CodePuzzleParams& p) {
    if (ctx_.state().hit(p.doneFlag)) {
        sub.gotoAndStop(p.finalLabel);
        return false;
    }
    sub.gotoAndStop(p.puzzleLabel);
    return true;
}

// Shared end: the solved puzzle plays into its animation after its delay.
void Puzzles::solved(const ClipRef& sub, const CodePuzzleParams& p, bool setDone, int removeItem) {
    ctx_.playSound1(effect_sound::kSolved);
    ctx_.DisabledFunc();
    // With setDone false the flag stays unset here, and until something else sets it enter()
    // treats the puzzle as unsolved.
    if (setDone) {
        ctx_.state().setHit(p.doneFlag);
        ctx_.state().run.DOWN_CLIP.reset();
    }
    if (removeItem > 0) ctx_.inventory().OBJECT_SPLICE_FUN(removeItem);
    // The clip may be destroyed during the delay, so the callback keeps a ClipRef and looks it up
    // when the timer fires.
    ctx_.timers().after(p.successDelay, guard([sub, animLabel = p.animLabel] {
                            if (Clip* c = sub.get()) c->gotoAndPlay(animLabel);
                        }));
}

void Puzzles::arm(Clip& sub, int n, const std::string& key,
                  const std::function<void(Clip&, int)>& each, std::function<void(int)> press) {
    for (int i = 1; i <= n; ++i) {
        Clip* c = sub.needClip("c" + std::to_string(i));
        if (!c) continue;
        c->setField("num", i);
        each(*c, i);
        c->addHandler(PointerEvent::Click, key,
                      guard([press, i](const PointerInfo&) { press(i); }));
    }
}

void Puzzles::disarm(Clip& sub, int n, const std::string& key,
                     const std::function<void(Clip&)>& each) {
    for (int j = 1; j <= n; ++j)
        if (Clip* c = sub.childClip("c" + std::to_string(j))) {
            each(*c);
            c->removeHandler(PointerEvent::Click, key);
        }
}

}  // namespace qv
