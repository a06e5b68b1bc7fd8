/*
 * Drives what the player sees in a level: the scene shown, the zoom shot opened over it and the
 * labelled states inside a close-up. FRAME_FUN sets the scene number first, then the arrows, then
 * either reopens a saved zoom shot or arms the zoom clips, and last binds their scripts through
 * ZOOM_SHOTS_FUN. Opening a zoom clip brings it to its close-up, whose states run in runState as
 * the sub-clip reaches their labels. The open zoom is recorded in GME_TOPCOUNT, GME_ID and
 * GME_CLIP, and a sub-view in DOWN_CLIP; the closing functions read these before clearing them.
 */
#include "engine/scenes.h"

#include <algorithm>

#include "engine/inventory.h"
#include "engine/item_use.h"
#include "engine/level_base.h"
#include "engine/level_run.h"
#include "engine/mechanisms.h"
#include "engine/puzzles.h"

namespace qv {

namespace {

// The order is fixed: an arrow's index picks its column in BTN_Array and Btn_Nav_Array, and index
// 3 is the down button that leaves a close-up.
const char* const kArrows[4] = {"LeftBtn", "RightBtn", "UpBtn", "DownBtn"};

std::string label(int j) {
    return "a" + std::to_string(j);
}

}  // namespace

// The zoom number comes first although it is the second argument: scene 2, zoom 3 gives
// "Z_3_CLIP2".
std::string Scenes::zoomName(int s, int k) {
    return "Z_" + std::to_string(k) + "_CLIP" + std::to_string(s);
}

Clip* Scenes::sceneClip() const {
    return L_.levelClip().needClip("Clip" + std::to_string(L_.record().CFRAME));
}

DisplayObject* Scenes::arrow(int i) const {
    return i >= 0 && i < 4 ? L_.hud(kArrows[i]) : nullptr;
}

// Scenes are numbered from 1, so scene 1 is entry 0 of the list. A number outside the list gives
// null.
const SceneDesc* Scenes::sceneDesc(int s) const {
    const auto& scenes = L_.desc().scenes;
    return s >= 1 && s <= static_cast<int>(scenes.size()) ? &scenes[s - 1] : nullptr;
}

// Shots are found by their own number k and not by place in the list, so the list may leave
// numbers out. Null means the shot has no description, and its label scripts then only stop the
// clip.
const ZoomShot* Scenes::zoomDesc(int s, int k) const {
    const SceneDesc* sd = sceneDesc(s);
    if (!sd) return nullptr;
    for (const ZoomShot& z : sd->zooms)
        if (z.k == k) return &z;
    return nullptr;
}

// ---------------------------------------------------------------- scene arrival

// FRAME_<s>_FUN: scene arrival, and the refresh the down button runs.
void Scenes::FRAME_FUN(int s) {
    Clip& level = L_.levelClip();
    LevelState& st = L_.state();
    level.gotoAndStop(label(s));
    st.ARROW_BTN_ARRAY.clear();
    for (int i = 0; i < 4; ++i) {
        DisplayObject* a = arrow(i);
        // A missing arrow still gets an empty entry, which keeps the other arrows at their own
        // indexes.
        st.ARROW_BTN_ARRAY.emplace_back(a ? a->asClip() : nullptr);
    }
    // The scene number is taken from the frame the level clip stands on, one less than that frame:
    // frame 4 is scene 3. It has to be set before the calls below, which look up the arrows, the
    // clip and the description by it.
    st.CFRAME = level.currentFrame() - 1;
    NAVIGATION_FUN();
    Clip* scene = sceneClip();
    const SceneDesc* sd = sceneDesc(st.CFRAME);
    if (scene && sd) {
        // GME_TOPCOUNT holds the number of the open zoom shot, and 0 means none is open.
        Clip* open =
            st.GME_TOPCOUNT > 0 ? scene->childClip("m" + std::to_string(st.GME_TOPCOUNT)) : nullptr;
        if (st.GME_TOPCOUNT > 0 && !open) {
            // A saved zoom shot this scene does not have: show the scene with none open.
            L_.runtime().trace("no zoom shot m" + std::to_string(st.GME_TOPCOUNT) + " in " +
                               scene->path() + "; none reopened");
            st.GME_TOPCOUNT = 0;
            st.GME_ID = 0;
        }
        if (open) {
            // ZOOM_RE_SET_FUN takes the clip from this register, so it is set first. That call
            // also replaces the arrows NAVIGATION_FUN has just shown with the down button alone.
            st.run.GME_CLIP = open;
            ZOOM_RE_SET_FUN();
        } else {
            const std::vector<std::array<int, 2>>* ranges = nullptr;
            // The first rule that holds wins and later ones are not looked at. Its ranges 1 to 3
            // and 5 to 6 would leave m4 unarmed; with no rule holding, every zoom clip from m1 is
            // armed.
            for (const RangeRule& r : sd->armed)
                if (r.when.holds(st)) {
                    ranges = &r.ranges;
                    break;
                }
            if (ranges)
                for (const auto& [first, last] : *ranges)
                    ZOOM_CALL_FUN(*scene, st.CFRAME, first, last);
            else
                ZOOM_CALL_FUN(*scene, st.CFRAME, 1, sd->zoomClips);
        }
        ZOOM_SHOTS_FUN(st.CFRAME);
    }
    L_.run().HINT_HOME_FUN();
}

void Scenes::NAVIGATION_FUN() {
    LevelState& st = L_.state();
    L_.itemUse().clearTarget();
    // Rows are indexed by the scene number itself, so entry 0 is not used here. A scene without a
    // row gets four zeros, which hides all arrows.
    const auto& row = st.CFRAME >= 1 && st.CFRAME < static_cast<int>(st.BTN_Array.size())
                          ? st.BTN_Array[st.CFRAME]
                          : std::array<int, 4>{0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        DisplayObject* a = arrow(i);
        if (!a) continue;
        if (row[i] == 1) {
            a->setVisible(true);
            // BTN_NAVIGATE_FUN reads this index back to find the arrow's target.
            a->setField("num", i);
            // The handler holds a weak pointer, so it does not keep the arrow alive and does
            // nothing once the arrow is gone.
            L_.arm(a, "BTN_NAVIGATE_FUN", [this, a = std::weak_ptr(a->weak_from_this())] {
                if (auto p = a.lock()) BTN_NAVIGATE_FUN(*p);
            });
        } else {
            a->setVisible(false);
            a->setHandCursor(false);
        }
    }
}

void Scenes::BTN_NAVIGATE_FUN(DisplayObject& arrow) {
    LevelState& st = L_.state();
    st.run.BTN_CLIP = arrow.asClip();
    int i = arrow.field("num");
    if (st.CFRAME < 1 || st.CFRAME >= static_cast<int>(st.Btn_Nav_Array.size()) || i < 0 || i > 3)
        return;
    const std::string& to = st.Btn_Nav_Array[st.CFRAME][static_cast<size_t>(i)];
    // An empty target means the arrow leads nowhere, and the level clip stays where it is.
    if (!to.empty()) L_.levelClip().gotoAndStop(to);
}

// ---------------------------------------------------------------- zoom shots

void Scenes::ZOOM_CALL_FUN(Clip& scene, int s, int first, int last) {
    LevelState& st = L_.state();
    for (int k = first; k <= last; ++k) {
        Clip* z = scene.needClip("m" + std::to_string(k));
        if (!z) continue;
        z->stop();
        z->setField("num", k);
        // The depth is noted while the clip is in its resting place. Opening the shot moves it to
        // the front, and closeZoom uses this number to put it back.
        z->setField("ind", scene.childIndex(z));
        // The rule is checked before completion is read, so a shot whose rule has just been met is
        // disarmed in this same pass.
        ZOOM_CHECK_FUN(s, k);
        if (st.complete(s, k) == 0) {
            L_.arm(z, "ZOOM_PRESS_FUN", [this, ref = ClipRef(z)] {
                if (Clip* c = ref.get()) ZOOM_PRESS_FUN(*c);
            });
        } else {
            L_.disarm(z, "ZOOM_PRESS_FUN");
        }
    }
}

void Scenes::ZOOM_CHECK_FUN(int s, int k) {
    const auto& rules = L_.params().tables.completionRules;
    // A scene or shot without a rule leaves its completion as it was.
    if (s < 1 || s > static_cast<int>(rules.size())) return;
    const auto& row = rules[static_cast<size_t>(s - 1)];
    if (k < 1 || k > static_cast<int>(row.size())) return;
    LevelState& st = L_.state();
    // Never back to 0: only content scripts re-enable a zoom shot.
    if (st.ruleMet(row[static_cast<size_t>(k - 1)])) st.setComplete(s, k, 1);
}

void Scenes::ZOOM_PRESS_FUN(Clip& zoom) {
    LevelState& st = L_.state();
    st.run.GME_CLIP = &zoom;
    // Disarmed while open, so that a click inside the close-up does not open it again; FRAME_FUN
    // arms it once more after closing unless it is complete.
    L_.disarm(&zoom, "ZOOM_PRESS_FUN");
    zoom.gotoAndStop(2);
    st.GME_TOPCOUNT = zoom.field("num");
    st.GME_ID = zoom.field("ind");
    // The last child index draws in front of its siblings: with five children the clip moves to
    // index 4.
    if (Clip* scene = zoom.parent()) scene->setChildIndex(&zoom, scene->numChildren() - 1);
    BTN_VISIBLE_FUN();
    if (L_.params().deselectsSlots) L_.inventory().ObjectClickInventry();
}

// Reopens a recorded shot as ZOOM_PRESS_FUN would, but leaves GME_TOPCOUNT and GME_ID alone. On
// this path ZOOM_CALL_FUN has not run, so the clip's "num" and "ind" fields were not set for it.
void Scenes::ZOOM_RE_SET_FUN() {
    LevelState& st = L_.state();
    if (L_.params().deselectsSlots) L_.inventory().ObjectClickInventry();
    Clip* z = st.run.GME_CLIP.get();
    if (!z) return;
    L_.disarm(z, "ZOOM_PRESS_FUN");
    z->gotoAndStop(2);
    if (Clip* scene = z->parent()) scene->setChildIndex(z, scene->numChildren() - 1);
    BTN_VISIBLE_FUN();
}

void Scenes::BTN_VISIBLE_FUN() {
    for (int i = 0; i < 3; ++i)
        if (DisplayObject* a = arrow(i)) a->setVisible(false);
    if (DisplayObject* down = arrow(3)) {
        down->setVisible(true);
        L_.arm(down, "DownBtn_fun", [this] { DownBtn_fun(); });
    }
}

// The sub-clip goes back first and its "a1" script re-arms it; the register is cleared
// after that, so a target "a1" arms is not left current.
void Scenes::leaveSubView() {
    LevelState& st = L_.state();
    if (Clip* sub = st.run.DOWN_CLIP.get()) sub->gotoAndStop("a1");
    st.run.DOWN_CLIP.reset();
    st.run.HIT_PARENT_CLIP.reset();
    st.run.HIT_ID = 0;
}

void Scenes::closeZoom() {
    LevelState& st = L_.state();
    Clip* z = st.run.GME_CLIP.get();
    if (z) {
        // The old depth comes from GME_ID, so this must happen before that number is zeroed below.
        if (Clip* scene = z->parent()) scene->setChildIndex(z, st.GME_ID);
        z->gotoAndStop(1);
    }
    st.GME_TOPCOUNT = 0;
    st.run.HIT_ID = 0;
    st.run.HIT_PARENT_CLIP.reset();
    st.GME_ID = 0;
    st.run.GME_CLIP.reset();
}

void Scenes::DownBtn_fun() {
    LevelState& st = L_.state();
    // Leaving goes one level at a time: with a sub-view open the press only returns to the
    // close-up, and the next press closes the zoom shot.
    if (st.run.DOWN_CLIP) {
        leaveSubView();
        return;
    }
    closeZoom();
    if (DisplayObject* down = arrow(3)) down->setVisible(false);
    NAVIGATION_FUN();
    // GME_TOPCOUNT is already 0 here, so the refresh arms the zoom clips instead of reopening the
    // shot just closed.
    FRAME_FUN(st.CFRAME);
}

// Closes without a press, for the auto-close state. Unlike DownBtn_fun it does not call FRAME_FUN
// itself but leaves the refresh to the level clip's binding.
void Scenes::DOWN_SET_FUN() {
    LevelState& st = L_.state();
    if (st.run.DOWN_CLIP) {
        leaveSubView();
        return;
    }
    // The level clip stands on the scene's frame: the binding refreshes the scene at the
    // next display frame. Bound before the zoom clip goes back to its scene view, so a
    // scene animation its script starts runs after that refresh and what its "a2" hides
    // (the side arrows) stays hidden.
    L_.Level_process();
    closeZoom();
    BTN_VISIBLE_FUN();
}

// ZOOM_SHOTS_FUN_<s>
void Scenes::ZOOM_SHOTS_FUN(int s) {
    const SceneDesc* sd = sceneDesc(s);
    Clip* scene = sceneClip();
    if (!sd || !scene) return;
    // A zoom clip that is a scene animation (an `anims` path "m<k>") has only its animation's
    // scripts, bound in the order of `anims`: that order is the order their "a1" runs.
    auto isAnim = [sd](int k) {
        return std::any_of(sd->anims.begin(), sd->anims.end(),
                           [k](const SceneAnim& a) { return a.path == "m" + std::to_string(k); });
    };
    for (int k = 1; k <= sd->zoomClips; ++k)
        if (!isAnim(k)) Z_FUN(s, k);
    for (const SceneAnim& a : sd->anims)
        if (Clip* c = scene->needClip(a.path)) L_.mechanisms().bindAnim(*c, a);
    // The selection and the pictures are settled before the overlays choose.
    if (L_.params().deselectsSlots) L_.inventory().ObjectClickInventry();
    if (!L_.params().pictureChanges.empty()) L_.inventory().ObjectTakenOuterFun();
    L_.mechanisms().overlays(s);
    // The scene's hook runs last and so finds the scripts bound and the overlays chosen.
    if (sd->hook) sd->hook.fn(L_, *scene);
}

// Z_<k>_FUN<s>
void Scenes::Z_FUN(int s, int k) {
    Clip* z = zoomClip(k);
    if (!z) return;
    // The handlers keep only the numbers and look the clip up again each time a label is reached.
    L_.runtime().bindLabels(*z, {{"a1", L_.guard([this, s, k] { Z_CLIP_FUN_1(s, k); })},
                                 {"a2", L_.guard([this, s, k] { Z_CLIP_FUN_2(s, k); })}});
}

// The zoom clip m<k> of the scene shown; a missing one is a content fault.
Clip* Scenes::zoomClip(int k) const {
    Clip* scene = sceneClip();
    return scene ? scene->needClip("m" + std::to_string(k)) : nullptr;
}

// Z_<k>_CLIP<s>_FUN_1
void Scenes::Z_CLIP_FUN_1(int s, int k) {
    Clip* z = zoomClip(k);
    if (!z) return;
    z->stop();
    const ZoomShot* zd = zoomDesc(s, k);
    if (!zd) return;
    const SceneView& v = zd->view;
    Clip* view = v.hasClip ? z->needClip("m" + std::to_string(k) + "_2") : nullptr;
    if (view) {
        if (!v.cases.empty()) L_.mechanisms().choose(*view, v.cases, "a1");
        // An item's picture is named by its number: once item 5 is taken, "obj5_0" is hidden.
        for (int n : v.hideTaken)
            if (L_.record().taken(n))
                if (DisplayObject* o = view->child("obj" + std::to_string(n) + "_0"))
                    o->setVisible(false);
        // An animation drawn on another label of the scene view is not there now.
        for (const SceneAnim& a : v.anims) {
            Clip* c = a.path.empty() ? view : view->clipAt(a.path);
            if (c) L_.mechanisms().bindAnim(*c, a);
        }
    }
    if (v.hook) v.hook.fn(L_, view ? *view : *z);
}

// Z_<k>_CLIP<s>_FUN_2
void Scenes::Z_CLIP_FUN_2(int s, int k) {
    Clip* z = zoomClip(k);
    if (!z) return;
    z->stop();
    const ZoomShot* zd = zoomDesc(s, k);
    if (!zd) return;
    Clip* sub = nullptr;
    if (!zd->closeUp.empty()) {
        sub = z->needClip("m" + std::to_string(k) + "_1");
        if (sub) bindStates(*sub, zd->closeUp, s, k);
    }
    // Merely opening the close-up sets this flag; 0 means the shot gives no clue.
    if (zd->clueFlag) L_.state().setHit(zd->clueFlag);
    if (zd->closeUpHook) zd->closeUpHook.fn(L_, sub ? *sub : *z);
}

// ---------------------------------------------------------------- close-up states

void Scenes::bindStates(Clip& clip, const std::vector<State>& states, int s, int k) {
    std::vector<Binding> b;
    ClipRef ref(&clip);
    // State j runs at label "a<j>", counted from 1. The handlers refer to the list itself and do
    // not copy it, so the level description has to outlive the binding.
    for (int j = 1; j <= static_cast<int>(states.size()); ++j)
        b.emplace_back(label(j),
                       L_.guard([this, ref, &states, j, s, k] { runState(ref, states, j, s, k); }));
    L_.runtime().bindLabels(clip, b);
}

std::string Scenes::lastLabel(const std::vector<State>& states) const {
    return label(static_cast<int>(states.size()));
}

// Z_<k>_CLIP<s>_CLICK (the key names it)
void Scenes::armPress(Clip& clip, const PressAction& a, const std::string& key) {
    DisplayObject* press = clip.need("clickmc");
    if (!press) return;
    std::weak_ptr<DisplayObject> pw = press->weak_from_this();
    ClipRef ref(&clip);
    L_.arm(press, key, [this, pw, ref, &a, key] {
        // Each arming is good for one press. The handler goes before anything else happens, so a
        // second click cannot repeat the action; the state has to be entered again to arm it.
        if (auto p = pw.lock()) L_.disarm(p.get(), key);
        Clip* sub = ref.get();
        if (!sub) return;
        if (a.deselect) L_.inventory().ObjectClickInventry();
        switch (a.kind) {
            case PressAction::Kind::SubView:
                // Recording the sub-clip is what makes the down button return to it first.
                // PlainView moves the same way without this, so there the button closes the whole
                // shot.
                L_.state().run.DOWN_CLIP = sub;
                sub->gotoAndStop(a.to);
                break;
            case PressAction::Kind::OneShot:
                if (a.setFlag) L_.state().setHit(a.setFlag);
                if (a.lockOn) L_.DisabledFunc();
                sub->gotoAndPlay(a.to);
                break;
            case PressAction::Kind::PlainView:
                sub->gotoAndStop(a.to);
                break;
        }
        if (a.hook) a.hook.fn(L_, *sub);
    });
}

// Z_<k>_CLIP<s>_SUB_FUN_<j>
void Scenes::runState(const ClipRef& ref, const std::vector<State>& states, int j, int s, int k) {
    Clip* sub = ref.get();
    if (!sub) return;
    const State& st = states[static_cast<size_t>(j - 1)];
    LevelState& rec = L_.state();
    std::string here = label(j);
    // Without a target of its own, a finished state jumps to the last one: with five states that
    // is "a5".
    std::string skip = st.skipTo.empty() ? lastLabel(states) : st.skipTo;
    std::string name = zoomName(s, k);
    switch (st.shape) {
        case State::Shape::WaitItem:
            // Already done: the clip moves on at once and the return also passes over this state's
            // hook.
            if (rec.hit(st.done)) {
                sub->gotoAndStop(skip);
                return;
            }
            // While the condition fails, the clip just waits here unarmed; it is tested again only
            // when the label is next reached.
            if (!st.armWhen.holds(rec))
                sub->stop();
            else if (st.keepItem)
                L_.itemUse().armForItemKept(*sub, st.item, here);
            else
                L_.itemUse().armForItem(*sub, st.item, here);
            break;
        case State::Shape::WaitPress:
            if (rec.hit(st.done)) {
                sub->gotoAndStop(skip);
                return;
            }
            sub->stop();
            if (st.armWhen.holds(rec))
                armPress(*sub, st.press, st.press.key.empty() ? name + "_CLICK" : st.press.key);
            break;
        case State::Shape::Puzzle:
            std::visit(
                [&](auto p) {
                    // The puzzle is a copy, so these defaults do not alter the level description.
                    // They must be filled before setUp, which builds the names of its counters and
                    // handlers from scene and zoom.
                    if (p.scene == 0) p.scene = s;
                    if (p.zoom == 0) p.zoom = k;
                    if (p.finalLabel.empty()) p.finalLabel = lastLabel(states);
                    L_.puzzles().setUp(*sub, p);
                },
                st.puzzle);
            break;
        case State::Shape::Animation:
            // The clip is not stopped here, so it plays on with input locked until a later state,
            // such as a Final one with lockOff, unlocks it.
            L_.DisabledFunc();
            if (st.setFlag) rec.setHit(st.setFlag);
            if (st.leaveSubView) rec.run.DOWN_CLIP.reset();
            break;
        case State::Shape::Intermediate:
            if (rec.hit(st.done)) {
                sub->gotoAndStop(skip);
                return;
            }
            sub->stop();
            // Releases the lock an animation before this state may have taken, since the player
            // has to act again here.
            L_.EnabledFunc();
            if (st.item)
                L_.itemUse().armForItem(*sub, st.item, here);
            else
                armPress(*sub, st.press, st.press.key.empty() ? name + "_CLICK2" : st.press.key);
            break;
        case State::Shape::Final:
            sub->stop();
            if (st.lockOff) L_.EnabledFunc();
            // Pictures are refreshed before the offers are processed.
            if (st.pictureChanges) L_.inventory().ObjectTakenOuterFun();
            if (!st.offers.empty()) L_.inventory().SINGLE_OBJECT_PROC_FUN(*sub, st.offers);
            break;
        case State::Shape::AutoClose:
            sub->stop();
            if (!st.offers.empty()) L_.inventory().SINGLE_OBJECT_PROC_FUN(*sub, st.offers);
            // The guard flag is set when the timer fires, so later visits to this state stay open
            // and do not close by themselves.
            if (!rec.hit(st.guard) && st.autoWhen.holds(rec)) {
                if (st.lockOn) L_.DisabledFunc();
                int guardFlag = st.guard;
                bool unlock = L_.desc().unlockBeforeAutoClose;
                // The flag number and the unlock choice are copied into the callback. Input is
                // unlocked, where the level asks for it, before the view closes.
                L_.timers().after(st.delay, L_.guard([this, guardFlag, unlock] {
                    L_.state().setHit(guardFlag);
                    if (unlock) L_.EnabledFunc();
                    DOWN_SET_FUN();
                }));
            }
            break;
        case State::Shape::Script:
            if (st.stop) sub->stop();
            break;
    }
    // The hook runs after the state's own work and so can override it, for instance by moving the
    // clip elsewhere.
    if (st.hook) st.hook.fn(L_, *sub);
}

}  // namespace qv
