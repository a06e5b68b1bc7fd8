/*
 * Keeps the item panel: slots md<n> stand for items, and GAME_Arr holds the carried ones, with
 * each pickup put in at the front. A press on an offered object goes through S_CLIP_FUN, which
 * records the item, locks input and starts the flight; zoomfun1 ends it, unlocks and lays the
 * slots out. Frame 2 of a slot means selected, and ItemUse reads it there. Tweens that hold the
 * input lock are counted in lockedTweens_, so that dispose can release it if they are cut short.
 */
#include "engine/inventory.h"

#include <algorithm>

#include "engine/effect_sounds.h"
#include "engine/exam_window.h"

namespace qv {

Inventory::~Inventory() {
    dispose();
}

void Inventory::dispose() {
    for (const auto& w : tweened_)
        if (auto o = w.lock()) ctx_.runtime().tweens().cancelOf(o.get());
    tweened_.clear();
    flying_ = false;
    // A cancelled tween doesn't run its callback, so the unlock is made up for here. The zeroed
    // count keeps a second dispose from unlocking again.
    if (lockedTweens_ > 0) {
        lockedTweens_ = 0;
        ctx_.EnabledFunc();
    }
}

// The objects the panel moves (CONT_MC, called), so that its tweens end with it.
void Inventory::track(DisplayObject& o) {
    // The references are weak, so the list doesn't keep a removed clip alive. Dead entries go
    // first, and an object is listed once however often it moves.
    std::erase_if(tweened_, [](const auto& w) { return w.expired(); });
    for (const auto& w : tweened_)
        if (w.lock().get() == &o) return;
    tweened_.push_back(o.weak_from_this());
}

Clip* Inventory::panel() const {
    return ctx_.levelClip().needClip("PAN_MC");
}

Clip* Inventory::content() const {
    Clip* p = panel();
    return p ? p->needClip("CONT_MC") : nullptr;
}

Clip* Inventory::called() const {
    return ctx_.levelClip().needClip("called");
}

Clip* Inventory::slot(int n) const {
    Clip* c = content();
    return c ? c->needClip("md" + std::to_string(n)) : nullptr;
}

void Inventory::Inventrys_Fun() {
    for (int n = 1; n <= ctx_.state().GAME_Total; ++n) {
        Clip* s = slot(n);
        if (!s) continue;
        s->setField("id", n);
        s->setHandCursor(true);
        ClipRef ref(s);
        s->addHandler(PointerEvent::Press, "pannalscontentclicks",
                      life_.guard([this, ref](const PointerInfo&) {
                          if (Clip* c = ref.get()) pannalscontentclicks(*c);
                      }));
    }
}

void Inventory::pannalscontentclicks(Clip& s) {
    LevelState& st = ctx_.state();
    const int id = s.field("id");
    // Remembered so that ObjectClickInventry can deselect this slot later.
    st.run.DUMMY_CLIP = &s;
    if (Clip* c = called()) c->gotoAndStop(id);
    // Selecting this slot puts the others back to frame 1, so two are not selected together;
    // pressing it again deselects it.
    if (s.currentFrame() == 1) {
        s.gotoAndStop(2);
        for (int n = 1; n <= st.GAME_Total; ++n)
            if (n != id)
                if (Clip* o = slot(n)) o->gotoAndStop(1);
    } else {
        s.gotoAndStop(1);
    }
    ExamWindow& win = ctx_.examWindow();
    const int k = win.pageOf(id);
    // An examinable item opens its page instead of staying selected. While a page is open the
    // press selects as usual, so the item can be used on that page.
    if (k > 0 && win.closed()) {
        s.gotoAndStop(1);
        st.run.GME_IN_WIN_NUM = k;
        win.open(k);
    }
}

void Inventory::ObjectClickInventry() {
    if (!ctx_.params().deselectsSlots) return;
    Clip* s = ctx_.state().run.DUMMY_CLIP.get();
    if (s && s->currentFrame() == 2) s->gotoAndStop(1);
}

void Inventory::SINGLE_OBJECT_PROC_FUN(Clip& clip, const std::vector<int>& list) {
    for (int n : list) {
        DisplayObject* o = clip.need("obj" + std::to_string(n) + "_0");
        if (!o) continue;
        if (ctx_.state().taken(n)) {
            o->setVisible(false);
            continue;
        }
        o->setHandCursor(true);
        o->setField("num", n);
        std::weak_ptr<DisplayObject> ref = o->weak_from_this();
        o->addHandler(PointerEvent::Click, "S_CLIP_FUN",
                      life_.guard([this, ref](const PointerInfo& info) {
                          if (auto p = ref.lock()) S_CLIP_FUN(*p, info.stageX, info.stageY);
                      }));
    }
}

void Inventory::S_CLIP_FUN(DisplayObject& obj, double stageX, double stageY) {
    LevelState& st = ctx_.state();
    const int n = obj.field("num");
    obj.setVisible(false);
    // The flag must be set before IN_WIN_OBJ_FUN counts the contents, and a container emptied by
    // this pickup leaves the list before the item enters it. With {5, 2} and item 7 taken out of
    // container 5, the list goes to {2} and then {7, 2}.
    st.setTaken(n);
    ctx_.playSound1(effect_sound::kTake);
    ctx_.examWindow().IN_WIN_OBJ_FUN();
    ctx_.DisabledFunc();
    st.GAME_Arr.insert(st.GAME_Arr.begin(), n);

    Clip* pic = called();
    Clip* cont = content();
    if (!pic || !cont) {
        // Without the panel's clips there is no flight to wait for.
        ctx_.EnabledFunc();
        OBJ_ARRANGE_FUN();
        return;
    }
    pic->gotoAndStop(n);
    double x = stageX, y = stageY;
    // The press comes in stage coordinates, while a position is relative to the parent, so the
    // inverse matrix is needed to start the picture under the pointer. Without an inverse the
    // stage values are used unchanged.
    if (Clip* parent = pic->parent())
        if (auto inv = parent->stageMatrix().inverted()) inv->apply(x, y);
    pic->setPosition(x, y);

    flying_ = true;
    Tweens& tw = ctx_.runtime().tweens();
    TweenSpec page;
    // The new item is first in the list, so the content returns to its first page. This tween
    // takes 200 ms of the flight's 500 and holds no lock of its own.
    page.y = 0;
    page.duration = kPanelMs;
    track(*cont);
    tw.start(*cont, page);
    TweenSpec flight;
    flight.x = kFlightX;
    flight.y = kFlightY;
    flight.duration = kFlightMs;
    flight.ease = Ease::SineIn;
    ++lockedTweens_;
    flight.onComplete = life_.guard([this] {
        // Lowered before zoomfun1 unlocks, so a later dispose doesn't release the same lock again.
        --lockedTweens_;
        zoomfun1();
    });
    track(*pic);
    tw.start(*pic, flight);
}

void Inventory::zoomfun1() {
    flying_ = false;
    if (Clip* pic = called()) pic->setPosition(kIdleX, kIdleY);
    ctx_.playSound1(effect_sound::kLand);
    ctx_.EnabledFunc();
    OBJ_ARRANGE_FUN();
}

void Inventory::OBJ_ARRANGE_FUN() {
    Clip* cont = content();
    if (!cont) return;
    const auto& order = ctx_.state().GAME_Arr;
    // Entry i goes to marker nn<i>. Slots not in the list aren't moved, and those laid out return
    // to frame 1, which clears a selection.
    for (std::size_t i = 0; i < order.size(); ++i) {
        Clip* s = slot(order[i]);
        DisplayObject* mark = cont->need("nn" + std::to_string(i));
        if (!s || !mark) continue;
        s->setPosition(mark->x(), mark->y());
        s->gotoAndStop(1);
    }
}

void Inventory::OBJECT_SPLICE_FUN(int n) {
    auto& order = ctx_.state().GAME_Arr;
    auto it = std::find(order.begin(), order.end(), n);
    if (it == order.end()) return;
    // OBJ_ARRANGE_FUN touches listed slots only, so the used one must be moved away here or it
    // would stay on its old marker.
    if (Clip* s = slot(n)) s->setPosition(kParkX, kParkY);
    order.erase(it);
    OBJ_ARRANGE_FUN();
}

void Inventory::OBJECT_PROC_FUN() {
    rebuildOrderFromTaken(ctx_.state());
    OBJ_ARRANGE_FUN();
}

void Inventory::ObjectTakenOuterFun() {
    for (const auto& pc : ctx_.params().pictureChanges) {
        if (!ctx_.state().hit(pc.flag)) continue;
        const std::string md = "md" + std::to_string(pc.item);
        if (Clip* s = slot(pc.item))
            if (Clip* h = s->needClip("hit1")) h->gotoAndStop(2);
        if (Clip* pic = called()) {
            // The picture has to stand on the item's frame before md<n> is looked up in it.
            pic->gotoAndStop(pc.item);
            if (Clip* m = pic->needClip(md))
                if (Clip* h = m->needClip("hit1")) h->gotoAndStop(2);
        }
    }
}

void Inventory::SCROLL_FUN() {
    Clip* p = panel();
    if (!p) return;
    if (DisplayObject* up = p->need("Up_Arr")) {
        up->setHandCursor(true);
        up->addHandler(PointerEvent::Click, "Up_ARR_FUN",
                       life_.guard([this](const PointerInfo&) { Up_ARR_FUN(); }));
    }
    if (DisplayObject* down = p->need("Down_Arr")) {
        down->setHandCursor(true);
        down->addHandler(PointerEvent::Click, "Down_ARR_FUN",
                         life_.guard([this](const PointerInfo&) { Down_ARR_FUN(); }));
    }
}

void Inventory::Up_ARR_FUN() {
    Clip* cont = content();
    // From 0, seven steps of 340 reach -2380, still above -2690, so an eighth goes to -2720 and
    // further presses do nothing.
    if (cont && cont->y() > kUpLimit) scrollBy(-kPage);
}

void Inventory::Down_ARR_FUN() {
    Clip* cont = content();
    if (cont && cont->y() < 0) scrollBy(kPage);
}

// Callers have checked that the content exists. Input stays locked until the tween ends, because a
// press midway would add a page to a half-scrolled y and leave the content between pages.
void Inventory::scrollBy(double dy) {
    Clip* cont = content();
    ctx_.DisabledFunc();
    TweenSpec scroll;
    scroll.y = cont->y() + dy;
    scroll.duration = kScrollMs;
    ++lockedTweens_;
    scroll.onComplete = life_.guard([this] {
        --lockedTweens_;
        ctx_.EnabledFunc();
    });
    track(*cont);
    ctx_.runtime().tweens().start(*cont, scroll);
}

void Inventory::removeSlots() {
    for (int n = 1; n <= ctx_.state().GAME_Total; ++n) {
        if (Clip* s = slot(n)) {
            s->setHandCursor(false);
            // The key must match the one Inventrys_Fun added the handler under.
            s->removeHandler(PointerEvent::Press, "pannalscontentclicks");
        }
    }
}

}  // namespace qv
