/*
 * Moves a scene's clips in answer to the level's record and writes back what their animations
 * change. choose() takes the first case that holds and hands its effect to run(), which sets
 * flags, refreshes overlays, starts animations and may leave the scene. overlay() goes through
 * choose() again, so an effect must not lead back to its own overlay while the same case holds. A
 * scene animation is driven by labels: a1 skips, starts or waits, a2 locks the controls, and the
 * end label, or a3 and a4 for an exit, finishes it.
 */
#include "engine/mechanisms.h"

#include "engine/effect_sounds.h"
#include "engine/level_base.h"
#include "engine/scenes.h"

namespace qv {

// ---------------------------------------------------------------- effects and cases

void Mechanisms::run(const Effect& e, Clip& clip) {
    LevelState& st = L_.state();
    if (e.lockOn) L_.DisabledFunc();
    if (e.lockOff) L_.EnabledFunc();
    // Flags come before the overlays and the hook, so those see the record as this effect changes
    // it.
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
                if (Clip* c = scene->needClipAt(p)) c->gotoAndPlay("a2");
    // The jump follows the steps that look up the scene clip, which would otherwise work on the
    // new scene.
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
        // Run after the jump, so hideTaken looks among the children of the frame just reached. A
        // case without a label only runs its effect, on the clip as it stands.
        run(c.effect, clip);
        return;
    }
    if (!fallback.empty()) clip.gotoAndStop(fallback);
}

// ---------------------------------------------------------------- scene animations

void Mechanisms::bindAnim(Clip& clip, const SceneAnim& a) {
    // The callbacks hold the clip weakly but `a` by reference, so the description must outlive the
    // bindings.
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
        // Without skipTo, an exit already done goes to a4 and from there to FinalPage; another
        // animation goes to its end label.
        c->gotoAndStop(!a.skipTo.empty() ? a.skipTo : a.exit ? "a4" : a.endLabel);
        return;
    }
    if (a.trigger.holds(st)) {
        L_.DisabledFunc();
        L_.playSound1(effect_sound::kOpen);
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
    // Locked here as well because an effect's play list can send a clip straight to a2, past the
    // lock in a1.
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
    // The lock from a2 is still on at this point; atEnd can lift it with lockOff.
    run(a.atEnd, *c);
}

void Mechanisms::exitA3(const ClipRef& ref) {
    Clip* c = ref.get();
    if (!c) return;
    ShellApi& shell = L_.shell();
    L_.runtime().trace("ad here");
    L_.playSound1(effect_sound::kComplete);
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
    // overlay() searches the scene that CFRAME names, so s has to be the current scene for its
    // overlays to be found.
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

}  // namespace qv
