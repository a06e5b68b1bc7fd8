#include "engine/puzzles.h"

#include <algorithm>

#include "engine/inventory.h"

namespace qv {

namespace {

std::string num(int i) {
    return std::to_string(i);
}

}  // namespace

std::string Puzzles::prefix(int scene, int zoom) {
    return "Z_" + num(zoom) + "_CLIP" + num(scene);
}

GlowFilter Puzzles::padGlow(bool correct, int quality) {
    GlowFilter g;
    g.color = correct ? 0x00FF00 : 0xFF0000;
    g.alpha = 1;
    g.blurX = g.blurY = 30;
    g.strength = 2;
    g.quality = quality;
    g.inner = true;
    return g;
}

GlowFilter Puzzles::pressGlow() {
    GlowFilter g;
    g.color = 0x00FF00;
    g.alpha = 1;  // given as 3, which draws fully opaque
    g.blurX = g.blurY = 8;
    g.strength = 8;
    g.quality = 3;
    g.inner = false;
    return g;
}

int Puzzles::counter(const std::string& name) const {
    auto it = counters_.find(name);
    return it == counters_.end() ? 0 : it->second;
}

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
    ctx_.DisabledFunc();
    if (setDone) {
        ctx_.state().setHit(p.doneFlag);
        ctx_.state().run.DOWN_CLIP.reset();
    }
    if (removeItem > 0) ctx_.inventory().OBJECT_SPLICE_FUN(removeItem);
    ctx_.timers().after(p.successDelay, guard([sub, animLabel = p.animLabel] {
                            if (Clip* c = sub.get()) c->gotoAndPlay(animLabel);
                        }));
}

// --- dial lock ----------------------------------------------------------------------------

std::string Puzzles::dialHandler(const DialLockParams& p) {
    return p.withButtons ? "NUM_CHANGE_FUN_Z_2" : prefix(p.scene, p.zoom) + "_NUM_CHANGE_FUN_1";
}

void Puzzles::dialLock(Clip& sub, const DialLockParams& p) {
    if (!enter(sub, p)) return;
    const std::string name = dialHandler(p);
    ClipRef ref(&sub);
    for (int i = 1; i <= p.dials; ++i) {
        Clip* c = sub.needClip("c" + num(i));
        if (!c) continue;
        c->setField("num", i);
        c->gotoAndStop(1);
        // Dials show the hand; the buttons of a lock with displays are armed without it,
        // like the pads.
        if (p.withButtons) {
            if (Clip* m = sub.needClip("m" + num(i))) m->gotoAndStop(1);
        } else {
            c->setHandCursor(true);
        }
        c->addHandler(kPress, name,
                      guard([this, ref, p, i](const PointerInfo&) { dialPress(ref, p, i); }));
    }
}

void Puzzles::dialPress(const ClipRef& ref, const DialLockParams& p, int i) {
    Clip* sub = ref.get();
    if (!sub) return;
    const std::string shown = p.withButtons ? "m" : "c";
    Clip* d = sub->needClip(shown + num(i));
    if (!d) return;
    // Straight to frame 1 from W-1: the dial never rests on its wrap frame.
    const int next = d->currentFrame() + 1;
    d->gotoAndStop(next >= p.wrap ? 1 : next);

    int count = 0;
    if (prerequisitesMet(p.prerequisites))
        for (int j = 1; j <= p.dials; ++j) {
            Clip* dj = sub->childClip(shown + num(j));
            if (dj && j - 1 < static_cast<int>(p.solution.size()) &&
                dj->currentFrame() == p.solution[j - 1])
                ++count;
        }
    if (count != p.dials) return;

    const std::string name = dialHandler(p);
    for (int j = 1; j <= p.dials; ++j) {
        if (Clip* c = sub->childClip("c" + num(j))) {
            c->setHandCursor(false);
            c->removeHandler(kPress, name);
            if (p.withButtons) c->gotoAndStop(2);
        }
    }
    solved(ref, p, p.setsDoneAtSolve, p.removeItem);
}

// --- sequence pad -------------------------------------------------------------------------

void Puzzles::sequencePad(Clip& sub, const SequencePadParams& p) {
    if (!enter(sub, p)) return;
    const std::string pre = prefix(p.scene, p.zoom);
    counters_[pre + "_Count"] = 0;
    counters_[pre + "_CheckCount"] = 0;
    ClipRef ref(&sub);
    for (int i = 1; i <= p.pads; ++i) {
        Clip* c = sub.needClip("c" + num(i));
        if (!c) continue;
        c->setField("num", i);
        c->addHandler(kPress, "NUM_CHANGE_FUN_" + pre,
                      guard([this, ref, p, i](const PointerInfo&) { padPress(ref, p, i); }));
    }
}

void Puzzles::padPress(const ClipRef& ref, const SequencePadParams& p, int i) {
    Clip* sub = ref.get();
    if (!sub) return;
    const std::string pre = prefix(p.scene, p.zoom);
    int& count = counters_[pre + "_Count"];
    int& check = counters_[pre + "_CheckCount"];
    Clip* pad = sub->needClip("c" + num(i));
    ++count;
    const bool right = count <= static_cast<int>(p.order.size()) && p.order[count - 1] == i &&
                       prerequisitesMet(p.prerequisites);
    if (right) {
        ++check;
        if (pad) pad->setFilters({padGlow(true, p.glowQuality)});
        if (!p.correctGlowStays) {
            ctx_.DisabledFunc();
            ctx_.timers().after(300, guard([this, ref, p] { RemGlowFun(ref, p); }));
        }
    } else {
        count = 0;
        check = 0;
        if (pad) pad->setFilters({padGlow(false, p.glowQuality)});
        ctx_.DisabledFunc();
        ctx_.timers().after(200, guard([this, ref, p] { RemGlowFun(ref, p); }));
    }
    if (check != static_cast<int>(p.order.size())) return;

    for (int j = 1; j <= p.pads; ++j)
        if (Clip* c = sub->childClip("c" + num(j))) {
            c->gotoAndStop(2);
            c->removeHandler(kPress, "NUM_CHANGE_FUN_" + pre);
        }
    solved(ref, p, true, p.removeItem);
}

// Z_<k>_CLIP<s>_RemGlowFun: the end of a feedback delay.
void Puzzles::RemGlowFun(const ClipRef& ref, const SequencePadParams& p) {
    const std::string pre = prefix(p.scene, p.zoom);
    // A solved pad keeps the lock until its final state releases it.
    if (counter(pre + "_CheckCount") != static_cast<int>(p.order.size())) ctx_.EnabledFunc();
    Clip* sub = ref.get();
    if (!sub) return;
    for (int j = 1; j <= p.pads; ++j)
        if (Clip* c = sub->childClip("c" + num(j))) c->setFilters({});
}

// --- ordered-click panel ------------------------------------------------------------------

void Puzzles::orderPanel(Clip& sub, const OrderPanelParams& p) {
    if (!enter(sub, p)) return;
    ctx_.EnabledFunc();
    const std::string pre = prefix(p.scene, p.zoom);
    counters_[pre + "_CLICK_COUNT"] = 0;
    counters_[pre + "_ORDER_COUNT"] = 0;
    ClipRef ref(&sub);
    for (int i = 1; i <= p.buttons; ++i) {
        Clip* c = sub.needClip("c" + num(i));
        if (!c) continue;
        c->stop();
        c->setField("num", i);
        c->setHandCursor(true);
        c->gotoAndStop(1);
        c->addHandler(kPress, pre + "_ORDER_CLICK",
                      guard([this, ref, p, i](const PointerInfo&) { orderPress(ref, p, i); }));
    }
}

void Puzzles::orderPress(const ClipRef& ref, const OrderPanelParams& p, int i) {
    Clip* sub = ref.get();
    if (!sub) return;
    const std::string pre = prefix(p.scene, p.zoom);
    Clip* b = sub->needClip("c" + num(i));
    orderClip_ = b;
    ctx_.DisabledFunc();
    if (b) {
        b->gotoAndStop(2);
        b->setFilters({pressGlow()});
    }
    // checkFun1
    ctx_.timers().after(300, guard([this] {
                            ctx_.EnabledFunc();
                            if (Clip* last = orderClip_.get()) last->setFilters({});
                        }));
    int& clicks = counters_[pre + "_CLICK_COUNT"];
    int& matched = counters_[pre + "_ORDER_COUNT"];
    ++clicks;
    if (clicks <= static_cast<int>(p.order.size()) && p.order[clicks - 1] == i &&
        ctx_.state().hit(p.prerequisite))
        ++matched;
    const int need = static_cast<int>(p.order.size());
    if (matched != need || clicks != need) return;

    for (int j = 1; j <= p.buttons; ++j)
        if (Clip* c = sub->childClip("c" + num(j))) {
            c->setHandCursor(false);
            c->removeHandler(kPress, pre + "_ORDER_CLICK");
        }
    solved(ref, p, true, 0);
}

// --- sliding pieces ------------------------------------------------------------------------

Clip* Puzzles::tile(Clip& sub, int i) {
    return sub.needClip("m" + std::to_string(i));
}

// Z_<k>_CLIP<s>_MoveFun1
void Puzzles::slidingSetUp(Clip& sub, const SlidingParams& p) {
    if (ctx_.state().hit(p.doneFlag)) {
        sub.gotoAndStop(p.finalLabel);
        return;
    }
    std::string key = prefix(p.scene, p.zoom);
    ctx_.EnabledFunc();
    sub.stop();
    Sliding& S = sliding_[key];
    S = Sliding{};
    ClipRef ref(&sub);
    int n = static_cast<int>(p.start.size());
    for (int i = 1; i <= n; ++i) {
        Clip* t = tile(sub, i);
        if (!t) continue;
        t->gotoAndStop(p.start[static_cast<size_t>(i - 1)]);
        t->setFilters({});
        t->setField("num", i);
        S.home[i] = {t->x(), t->y()};
        t->setHandCursor(true);
        t->addHandler(kPress, key + "_fun1", guard([this, ref, p, key, i](const PointerInfo&) {
                          slidingPress(ref, p, key, i);
                      }));
    }
}

// Z_<k>_CLIP<s>_fun1
void Puzzles::slidingPress(const ClipRef& ref, const SlidingParams& p, const std::string& key,
                           int i) {
    Clip* sub = ref.get();
    if (!sub) return;
    Sliding& S = sliding_[key];
    Clip* t = tile(*sub, i);
    if (!t) return;
    S.glowCount += 1;
    GlowFilter glow(p.glow);
    if (!S.temp) {
        S.temp = t;
        S.glowCount = 1;
        t->setFilters({glow});
        return;
    }
    if (!S.second) {
        S.glowCount = 2;
        int from = S.temp->field("num");
        const auto& adj = from >= 1 && from <= static_cast<int>(p.next.size())
                              ? p.next[static_cast<size_t>(from - 1)]
                              : std::vector<int>{};
        if (std::find(adj.begin(), adj.end(), i) != adj.end()) {
            Clip* a = S.temp.get();
            S.second = t;
            S.fm[from] = a->currentFrame();
            S.fm[i] = t->currentFrame();
            t->setFilters({glow});
            ctx_.DisabledFunc();
            auto [ax, ay] = S.home[from];
            auto [bx, by] = S.home[i];
            auto done = guard([this, ref, p, key] { slidingEnd(ref, p, key); });
            TweenSpec ta;
            ta.x = bx;
            ta.y = by;
            ta.duration = p.swapMs;
            ta.onComplete = done;
            TweenSpec tb;
            tb.x = ax;
            tb.y = ay;
            tb.duration = p.swapMs;
            tb.onComplete = done;
            ctx_.runtime().tweens().start(*a, ta);
            ctx_.runtime().tweens().start(*t, tb);
            return;
        }
    }
    if (S.glowCount == 2) {
        // Not a neighbour (or the same tile again): nothing moves, the selection clears.
        slidingCheck(ref, p, key);
        ctx_.DisabledFunc();
        ctx_.timers().after(p.refuseMs, guard([this, key] {
                                Sliding& R = sliding_[key];
                                if (Clip* first = R.temp.get()) first->setFilters({});
                                R.temp.reset();
                                R.glowCount = 0;
                                ctx_.EnabledFunc();
                            }));
    }
}

// Z_<k>_CLIP<s>_endFun
void Puzzles::slidingEnd(const ClipRef& ref, const SlidingParams& p, const std::string& key) {
    Clip* sub = ref.get();
    if (!sub) return;
    Sliding& S = sliding_[key];
    if (++S.correctCount < 2) return;
    Clip* a = S.temp.get();
    Clip* b = S.second.get();
    if (a && b) {
        int ia = a->field("num"), ib = b->field("num");
        a->setPosition(S.home[ia].first, S.home[ia].second);
        b->setPosition(S.home[ib].first, S.home[ib].second);
        a->setFilters({});
        b->setFilters({});
        // The tiles slid past each other; now their pictures change places.
        a->gotoAndStop(S.fm[ib]);
        b->gotoAndStop(S.fm[ia]);
    }
    ctx_.EnabledFunc();
    S.temp.reset();
    S.second.reset();
    S.glowCount = 0;
    S.correctCount = 0;
    slidingCheck(ref, p, key);
}

// Z_<k>_CLIP<s>_checkFun
void Puzzles::slidingCheck(const ClipRef& ref, const SlidingParams& p, const std::string& key) {
    Clip* sub = ref.get();
    if (!sub) return;
    int n = static_cast<int>(p.goal.size());
    for (int i = 1; i <= n; ++i) {
        Clip* t = tile(*sub, i);
        if (!t || t->currentFrame() != p.goal[static_cast<size_t>(i - 1)]) return;
    }
    ctx_.DisabledFunc();
    ctx_.state().setHit(p.doneFlag);
    for (int i = 1; i <= n; ++i)
        if (Clip* t = tile(*sub, i)) {
            t->setHandCursor(false);
            t->removeHandler(kPress, key + "_fun1");
        }
    // It stands on the board label already: playing from it runs on into the animation.
    sub->gotoAndPlay(p.boardLabel);
}

}  // namespace qv
