#include "engine/mechanisms.h"

#include <algorithm>

#include "engine/level_base.h"
#include "engine/level_run.h"
#include "engine/scenes.h"

namespace qv {

namespace {

// A child below `root` by a dot-separated path of instance names.
Clip* clipAt(Clip& root, const std::string& path) {
    Clip* c = &root;
    size_t from = 0;
    while (c && from <= path.size()) {
        size_t dot = path.find('.', from);
        std::string name = path.substr(from, dot == std::string::npos ? dot : dot - from);
        c = c->needClip(name);
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    return c;
}

}  // namespace

// ---------------------------------------------------------------- effects and cases

void Mechanisms::run(const Effect& e, Clip& clip) {
    LevelState& st = L_.state();
    if (e.lockOn) L_.DisabledFunc();
    if (e.lockOff) L_.EnabledFunc();
    for (int f : e.setFlags) st.setHit(f);
    for (int n : e.hideTaken)
        if (st.taken(n))
            if (DisplayObject* o = clip.child("obj" + std::to_string(n) + "_0"))
                o->setVisible(false);
    for (const auto& [s, k] : e.reenable) st.setComplete(s, k, 0);
    if (!e.arm.empty())
        if (Clip* scene = L_.scenes().sceneClip())
            for (const auto& [first, last] : e.arm)
                L_.scenes().ZOOM_CALL_FUN(*scene, st.CFRAME, first, last);
    for (const std::string& o : e.overlays) overlay(o);
    if (!e.play.empty())
        if (Clip* scene = L_.scenes().sceneClip())
            for (const std::string& p : e.play)
                if (Clip* c = clipAt(*scene, p)) c->gotoAndPlay("a2");
    if (!e.gotoScene.empty()) L_.levelClip().gotoAndStop(e.gotoScene);
    if (e.hook) e.hook.fn(L_, clip);
}

void Mechanisms::choose(Clip& clip, const std::vector<ViewCase>& cases,
                        const std::string& fallback) {
    for (const ViewCase& c : cases) {
        if (!c.when.holds(L_.record())) continue;
        if (!c.label.empty()) {
            if (c.play)
                clip.gotoAndPlay(c.label);
            else
                clip.gotoAndStop(c.label);
        }
        run(c.effect, clip);
        return;
    }
    if (!fallback.empty()) clip.gotoAndStop(fallback);
}

// ---------------------------------------------------------------- scene animations

void Mechanisms::bindAnim(Clip& clip, const SceneAnim& a) {
    ClipRef ref(&clip);
    std::vector<Binding> b;
    b.emplace_back("a1", L_.guard([this, ref, &a] { animA1(ref, a); }));
    b.emplace_back("a2", L_.guard([this, ref, &a] { animA2(ref, a); }));
    if (a.exit) {
        b.emplace_back("a3", L_.guard([this, ref] { exitA3(ref); }));
        b.emplace_back("a4", L_.guard([this, ref] { exitA4(ref); }));
    } else {
        b.emplace_back(a.endLabel, L_.guard([this, ref, &a] { animEnd(ref, a); }));
    }
    L_.runtime().bindLabels(clip, b);
}

void Mechanisms::animA1(const ClipRef& ref, const SceneAnim& a) {
    Clip* c = ref.get();
    if (!c) return;
    LevelState& st = L_.state();
    bool skip = a.skipWhen.empty() ? st.hit(a.done) : a.skipWhen.holds(st);
    if (skip) {
        c->gotoAndStop(!a.skipTo.empty() ? a.skipTo : a.exit ? "a4" : a.endLabel);
        return;
    }
    if (a.trigger.holds(st)) {
        L_.DisabledFunc();
        if (a.doneAtStart) st.setHit(a.done);
        run(a.atStart, *c);
        c->gotoAndPlay("a2");
        return;
    }
    c->stop();
}

void Mechanisms::animA2(const ClipRef& ref, const SceneAnim& a) {
    Clip* c = ref.get();
    if (!c) return;
    L_.DisabledFunc();
    if (!a.doneAtStart) L_.state().setHit(a.done);
    if (a.hideArrows || a.exit)
        for (const char* n : {"LeftBtn", "RightBtn"})
            if (DisplayObject* o = L_.hud(n)) o->setVisible(false);
    if (a.exit) L_.shell().flags.LevelCompletbg = true;
}

void Mechanisms::animEnd(const ClipRef& ref, const SceneAnim& a) {
    Clip* c = ref.get();
    if (!c) return;
    c->stop();
    run(a.atEnd, *c);
}

void Mechanisms::exitA3(const ClipRef& ref) {
    Clip* c = ref.get();
    if (!c) return;
    ShellApi& shell = L_.shell();
    L_.runtime().trace("ad here");
    c->stop();
    // The interlude's "a2" binds `ins` before the jump returns.
    if (Clip* n = shell.ADSCLIP()) {
        n->setVisible(true);
        n->gotoAndStop("a2");
    }
    if (Clip* ins = shell.ADS_SUBCLIP()) ins->gotoAndPlay("a2");
}

void Mechanisms::exitA4(const ClipRef& ref) {
    Clip* c = ref.get();
    if (!c) return;
    c->stop();
    L_.EnabledFunc();
    L_.REMOVE_LIST();
    L_.levelClip().gotoAndStop("FinalPage");
}

// ---------------------------------------------------------------- scene overlays

void Mechanisms::overlays(int s) {
    const SceneDesc* sd = L_.scenes().sceneDesc(s);
    if (!sd) return;
    for (const Overlay& o : sd->overlays) overlay(o.name);
}

void Mechanisms::overlay(const std::string& name) {
    const SceneDesc* sd = L_.scenes().sceneDesc(L_.record().CFRAME);
    Clip* scene = L_.scenes().sceneClip();
    if (!sd || !scene) return;
    for (const Overlay& o : sd->overlays) {
        if (o.name != name) continue;
        if (Clip* c = scene->needClip(o.name)) choose(*c, o.cases, o.fallback);
        return;
    }
}

// ---------------------------------------------------------------- sliding pieces

Clip* Mechanisms::tile(Clip& sub, int i) const {
    return sub.needClip("m" + std::to_string(i));
}

// Z_<k>_CLIP<s>_MoveFun1
void Mechanisms::slidingSetUp(Clip& sub, const SlidingParams& p) {
    if (L_.record().hit(p.doneFlag)) {
        sub.gotoAndStop(p.finalLabel);
        return;
    }
    std::string key = Scenes::zoomName(p.scene, p.zoom);
    L_.EnabledFunc();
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
        L_.arm(t, key + "_fun1", [this, ref, p, key, i] { slidingPress(ref, p, key, i); });
    }
}

// Z_<k>_CLIP<s>_fun1
void Mechanisms::slidingPress(const ClipRef& ref, const SlidingParams& p, const std::string& key,
                              int i) {
    Clip* sub = ref.get();
    if (!sub) return;
    Sliding& S = sliding_[key];
    Clip* t = tile(*sub, i);
    if (!t) return;
    S.last = t;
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
            L_.DisabledFunc();
            auto [ax, ay] = S.home[from];
            auto [bx, by] = S.home[i];
            auto done = L_.guard([this, ref, p, key] { slidingEnd(ref, p, key); });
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
            L_.runtime().tweens().start(*a, ta);
            L_.runtime().tweens().start(*t, tb);
            return;
        }
    }
    if (S.glowCount == 2) {
        // Not a neighbour (or the same tile again): nothing moves, the selection clears.
        slidingCheck(ref, p, key);
        L_.DisabledFunc();
        L_.timers().after(p.refuseMs, L_.guard([this, key] {
            Sliding& R = sliding_[key];
            if (Clip* first = R.temp.get()) first->setFilters({});
            R.temp.reset();
            R.glowCount = 0;
            L_.EnabledFunc();
        }));
    }
}

// Z_<k>_CLIP<s>_endFun
void Mechanisms::slidingEnd(const ClipRef& ref, const SlidingParams& p, const std::string& key) {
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
    L_.EnabledFunc();
    S.temp.reset();
    S.second.reset();
    S.glowCount = 0;
    S.correctCount = 0;
    slidingCheck(ref, p, key);
}

// Z_<k>_CLIP<s>_checkFun
void Mechanisms::slidingCheck(const ClipRef& ref, const SlidingParams& p, const std::string& key) {
    Clip* sub = ref.get();
    if (!sub) return;
    int n = static_cast<int>(p.goal.size());
    for (int i = 1; i <= n; ++i) {
        Clip* t = tile(*sub, i);
        if (!t || t->currentFrame() != p.goal[static_cast<size_t>(i - 1)]) return;
    }
    L_.DisabledFunc();
    L_.state().setHit(p.doneFlag);
    for (int i = 1; i <= n; ++i)
        if (Clip* t = tile(*sub, i)) L_.disarm(t, key + "_fun1");
    // It stands on the board label already: playing from it runs on into the animation.
    sub->gotoAndPlay(p.boardLabel);
}

}  // namespace qv
