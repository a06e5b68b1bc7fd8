#include "engine/item_use.h"

#include "engine/effect_sounds.h"
#include "engine/inventory.h"

namespace qv {

void ItemUse::armForItem(Clip& target, int n, const std::string& waitLabel) {
    arm(target, n, waitLabel, false);
}

void ItemUse::armForItemKept(Clip& target, int n, const std::string& waitLabel) {
    arm(target, n, waitLabel, true);
}

void ItemUse::arm(Clip& target, int n, const std::string& waitLabel, bool kept) {
    if (waitLabel.empty())
        target.stop();
    else
        target.gotoAndStop(waitLabel);
    DisplayObject* hit = target.need("hitMc");
    if (!hit) return;
    hit->setHandCursor(true);
    RunState& run = ctx_.state().run;
    run.HIT_ID = n;
    run.HIT_PARENT_CLIP = &target;
    // One key for both kinds: arming the same hit area again replaces the handler, so one
    // press is one use however often the waiting state was entered.
    ClipRef ref(&target);
    hit->addHandler(PointerEvent::Click, "HitCheckFun",
                    life_.guard([this, n, ref, kept](const PointerInfo&) {
                        if (kept)
                            HitProcessFun1(n, ref.get());
                        else
                            HitProcessFun(n, ref.get());
                    }));
}

bool ItemUse::selected(int n) const {
    if (!ctx_.state().carried(n)) return false;
    Clip* s = ctx_.inventory().slot(n);
    return s && s->currentFrame() == 2;
}

void ItemUse::traceHit(int n, Clip* target) {
    if (!ctx_.params().tracesHitPresses) return;
    Clip* s = ctx_.inventory().slot(n);
    ctx_.runtime().trace("abi" + std::to_string(n) + " " +
                         std::to_string(s ? s->currentFrame() : 0) + " " +
                         (target ? target->name() : std::string()));
}

// The register is the target; a hit area of another clip (one a window page covers) does
// not move the register's clip on.
static bool isCurrent(const RunState& run, Clip* target) {
    return target && run.HIT_PARENT_CLIP == target;
}

void ItemUse::HitProcessFun(int n, Clip* target) {
    traceHit(n, target);
    RunState& run = ctx_.state().run;
    if (!selected(n) || !isCurrent(run, target)) return;
    ctx_.inventory().OBJECT_SPLICE_FUN(n);
    ctx_.playSound1(effect_sound::kUse);
    target->gotoAndPlay(target->currentFrame() + 1);
    clearTarget();
}

void ItemUse::HitProcessFun1(int n, Clip* target) {
    traceHit(n, target);
    RunState& run = ctx_.state().run;
    if (!selected(n) || !isCurrent(run, target)) return;
    if (Clip* s = ctx_.inventory().slot(n)) s->setVisible(false);
    ctx_.playSound1(effect_sound::kUse);
    target->gotoAndPlay(target->currentFrame() + 1);
}

void ItemUse::clearTarget() {
    RunState& run = ctx_.state().run;
    run.HIT_ID = 0;
    run.HIT_PARENT_CLIP.reset();
}

}  // namespace qv
