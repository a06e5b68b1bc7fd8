/*
 * Runs the window that shows an examined item. A slot press reaches open, which stops the window
 * on frame k; the script of label a<k> then sets a clue flag, or wires the page's sub-clip as a
 * target for an item or as a container to press open. Taking an item from a container page comes
 * back through IN_WIN_OBJ_FUN, which drops the emptied container from the panel. IN_WIN_PAN_FUN
 * has to bind the labels before pages can react.
 */
#include "engine/exam_window.h"

#include "engine/inventory.h"
#include "engine/item_use.h"

namespace qv {

Clip* ExamWindow::window() const {
    if (Clip* w = ctx_.state().run.Z_IN_WIN_CLIP.get()) return w;
    return ctx_.levelClip().needClip("InWind");
}

// A missing window counts as not closed, so a slot press then opens no page.
bool ExamWindow::closed() const {
    Clip* w = window();
    return w && w->currentLabel() == "empty";
}

int ExamWindow::pageOf(int item) const {
    const auto& pages = ctx_.state().GME_IN_WIN_ARR;
    // Entry 0 is skipped because 0 is the answer for an item without a page: with {0, 5, 8}, item
    // 8 gives 2 and item 3 gives 0.
    for (int k = 1; k < static_cast<int>(pages.size()); ++k)
        if (pages[k] == item) return k;
    return 0;
}

void ExamWindow::IN_WIN_PAN_FUN() {
    Clip* w = ctx_.levelClip().needClip("InWind");
    ctx_.state().run.Z_IN_WIN_CLIP = w;
    if (!w) return;
    std::vector<Binding> bindings;
    const int pages = static_cast<int>(ctx_.state().GME_IN_WIN_ARR.size()) - 1;
    for (int k = 1; k <= pages; ++k)
        bindings.emplace_back("a" + std::to_string(k), life_.guard([this, k] { pageScript(k); }));
    ctx_.runtime().bindLabels(*w, bindings);
}

void ExamWindow::CLOSE_BTN() {
    DisplayObject* b = ctx_.levelClip().need("CloseBtn");
    if (!b) return;
    b->setVisible(false);
    b->setHandCursor(true);
    b->addHandler(PointerEvent::Click, "CLOSE_BTN_FUN",
                  life_.guard([this](const PointerInfo&) { CLOSE_BTN_FUN(); }));
}

void ExamWindow::CLOSE_BTN_FUN() {
    RunState& run = ctx_.state().run;
    // Arming a page target overwrites HIT_PARENT_CLIP, and ItemUse acts only on the clip held
    // there. Without putting the scene's target back, its hit area would ignore the item after the
    // window closes.
    if (run.TEMP_HIT_PARENT_CLIP) {
        run.HIT_PARENT_CLIP = run.TEMP_HIT_PARENT_CLIP;
        run.TEMP_HIT_PARENT_CLIP.reset();
    }
    if (DisplayObject* b = ctx_.levelClip().need("CloseBtn")) b->setVisible(false);
    if (Clip* w = window()) w->gotoAndStop("empty");
    ctx_.inventory().ObjectClickInventry();
}

void ExamWindow::open(int k) {
    RunState& run = ctx_.state().run;
    // Saved before the frame change, since the page's script may register a target of its own.
    if (run.HIT_PARENT_CLIP) run.TEMP_HIT_PARENT_CLIP = run.HIT_PARENT_CLIP;
    if (Clip* w = window()) w->gotoAndStop(k);
    if (DisplayObject* b = ctx_.levelClip().need("CloseBtn")) b->setVisible(true);
}

void ExamWindow::IN_WIN_OBJ_FUN() {
    if (closed() || !window()) return;
    const LevelState& st = ctx_.state();
    // The frame number serves as the page number, so page k has to sit on frame k of the window.
    const int k = window()->currentFrame();
    if (k < 1 || k >= static_cast<int>(st.GME_IN_WIN_OBJ_ARR.size())) return;
    const ContentsRule& rule = st.GME_IN_WIN_OBJ_ARR[k];
    // Types {0, 0} with refs {4, 7} give met 1 after item 4 and 2 after item 7, and the container
    // then leaves the panel. An entry of another type is not counted, so its rule can't complete.
    // The test for 0 keeps an empty rule from passing.
    std::size_t met = 0;
    for (std::size_t i = 0; i < rule.types.size() && i < rule.refs.size(); ++i)
        if (rule.types[i] == 0 && st.taken(rule.refs[i])) ++met;
    if (met != 0 && met == rule.types.size() && k < static_cast<int>(st.GME_IN_WIN_ARR.size()))
        ctx_.inventory().OBJECT_SPLICE_FUN(st.GME_IN_WIN_ARR[k]);
}

// IN_WIN_<k>_FUN: arrival on page k.
void ExamWindow::pageScript(int k) {
    Clip* w = window();
    if (!w) return;
    w->gotoAndStop("a" + std::to_string(k));
    const auto& pages = ctx_.params().windowPages;
    // windowPages starts at 0 while page numbers start at 1, so page k is described at k - 1 and k
    // may equal the size.
    if (k > static_cast<int>(pages.size())) {
        ctx_.runtime().fault(w->path() + ": no page description for page " + std::to_string(k));
        return;
    }
    const WindowPage& page = pages[k - 1];
    if (page.kind == WindowPage::Kind::Clue) {
        // The flag comes first: ObjectTakenOuterFun changes pictures only for flags already set.
        ctx_.state().setHit(page.flag);
        if (page.pictureChange) ctx_.inventory().ObjectTakenOuterFun();
        return;
    }
    if (Clip* in = w->needClip("in_" + std::to_string(k))) bindPageClip(k, *in);
}

// IN_WIN_<k>_FUN_1.._3: the page sub-clip's states, as the close-up shapes go.
void ExamWindow::bindPageClip(int k, Clip& in) {
    const WindowPage page = ctx_.params().windowPages[k - 1];
    const ClipRef ref(&in);
    std::vector<Binding> b;
    // On a target page a1 waits for the item, a use plays on into a2, which locks input and sets
    // the flag, and a3 unlocks and stops. With the flag already set, a1 skips to a3.
    if (page.kind == WindowPage::Kind::Target) {
        b.emplace_back("a1", [this, ref, page] {
            Clip* c = ref.get();
            if (!c) return;
            if (ctx_.state().hit(page.flag))
                c->gotoAndStop("a3");
            else
                ctx_.itemUse().armForItem(*c, page.item, "a1");
        });
        b.emplace_back("a2", [this, page] {
            ctx_.DisabledFunc();
            ctx_.state().setHit(page.flag);
        });
        b.emplace_back("a3", [this, ref, page] {
            Clip* c = ref.get();
            if (!c) return;
            ctx_.EnabledFunc();
            c->gotoAndStop("a3");
            if (page.pictureChange) ctx_.inventory().ObjectTakenOuterFun();
        });
    } else {
        const std::string name = page.clickName.empty()
                                     ? "IN_WIN_" + std::to_string(k) + "_FUN_1_CLICK"
                                     : page.clickName;
        b.emplace_back("a1", [this, ref, page, name] {
            Clip* c = ref.get();
            if (!c) return;
            if (ctx_.state().hit(page.flag)) {
                c->gotoAndStop(page.contentsLabel);
                return;
            }
            c->gotoAndStop("a1");
            DisplayObject* click = c->need("clickmc");
            if (!click) return;
            click->setHandCursor(true);
            click->addHandler(PointerEvent::Click, name,
                              life_.guard([this, ref, page, name](const PointerInfo& info) {
                                  // The press disarms itself first, so a second click can't start
                                  // the opening again.
                                  if (info.currentTarget) {
                                      info.currentTarget->removeHandler(PointerEvent::Click, name);
                                      info.currentTarget->setHandCursor(false);
                                  }
                                  containerPress(ref, page);
                              }));
        });
        // Pages that open at once have no animation to lock input for, so they bind no lock here
        // and skip EnabledFunc at the contents.
        if (!page.opensWithoutAnimation)
            b.emplace_back("a2", [this, page] {
                ctx_.DisabledFunc();
                if (!page.flagAtPress) ctx_.state().setHit(page.flag);
            });
        b.emplace_back(page.contentsLabel, [this, ref, page] {
            Clip* c = ref.get();
            if (!c) return;
            c->gotoAndStop(page.contentsLabel);
            if (!page.opensWithoutAnimation) ctx_.EnabledFunc();
            if (page.pictureChange) ctx_.inventory().ObjectTakenOuterFun();
            ctx_.inventory().SINGLE_OBJECT_PROC_FUN(*c, {page.item});
        });
    }
    for (auto& binding : b) binding.second = life_.guard(std::move(binding.second));
    ctx_.runtime().bindLabels(in, b);
}

void ExamWindow::containerPress(const ClipRef& ref, const WindowPage& page) {
    Clip* c = ref.get();
    if (!c) return;
    // The flag is set at the press or, without flagAtPress, by the script at a2, so it is in place
    // before the contents label's picture change reads it.
    if (page.opensWithoutAnimation) {
        ctx_.state().setHit(page.flag);
        c->gotoAndStop("a2");
    } else {
        if (page.flagAtPress) ctx_.state().setHit(page.flag);
        c->gotoAndPlay("a2");
    }
}

}  // namespace qv
