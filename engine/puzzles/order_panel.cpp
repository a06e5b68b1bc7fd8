/*
 * Judges an ordered panel by two running counts, the presses made and the presses that fell in
 * their right place. The read function turns the level block into checked parameters, setUp zeroes
 * the counts and arms the buttons, and each click then goes through press. The counts are kept in
 * Puzzles under names built from the zoom and scene numbers, so setUp has to run before the first
 * click. A wrong click is not undone: the panel stays unsolvable until setUp runs again.
 */
#include "engine/puzzles/order_panel.h"

#include "engine/effect_sounds.h"
#include "engine/puzzles.h"
#include "engine/puzzles/reading.h"

namespace qv {

namespace {

std::string num(int i) {
    return std::to_string(i);
}

// The highlight of a button just pressed (the tables' `glow`).
GlowFilter pressGlow() {
    GlowFilter g;
    g.color = 0x00FF00;
    g.alpha = 1;  // given as 3, which draws fully opaque
    g.blurX = g.blurY = 8;
    g.strength = 8;
    g.quality = 3;
    g.inner = false;
    return g;
}

// The button pressed last of any panel (Z_<k>_CLIP<s>_ORDER_CLIP), its glow cleared later.
struct LastPressed {
    ClipRef clip;
};

void press(Puzzles& z, const ClipRef& ref, const OrderPanelParams& p, int i) {
    Clip* sub = ref.get();
    if (!sub) return;
    const std::string pre = Puzzles::prefix(p.scene, p.zoom);
    Clip* b = sub->needClip("c" + num(i));
    z.state<LastPressed>("").clip = b;
    z.ctx().DisabledFunc();
    if (b) {
        b->gotoAndStop(2);
        b->setFilters({pressGlow()});
    }
    // checkFun1
    z.ctx().timers().after(300, z.guard([&z] {
        z.ctx().EnabledFunc();
        if (Clip* last = z.state<LastPressed>("").clip.get()) last->setFilters({});
    }));
    int& clicks = z.count(pre + "_CLICK_COUNT");
    int& matched = z.count(pre + "_ORDER_COUNT");
    // Neither count goes back on a wrong press. With the order 2, 1, 3 the presses 2, 3, 3 end at
    // clicks 3 and matched 2, and a fourth press makes clicks 4, which can no longer equal need.
    ++clicks;
    if (clicks <= static_cast<int>(p.order.size()) && p.order[clicks - 1] == i &&
        z.ctx().state().hit(p.prerequisite))
        ++matched;
    const int need = static_cast<int>(p.order.size());
    if (matched != need || clicks != need) {
        z.ctx().playSound1(effect_sound::kPad);
        return;
    }

    z.disarm(*sub, p.buttons, pre + "_ORDER_CLICK", [](Clip& c) { c.setHandCursor(false); });
    z.solved(ref, p, true, 0);
}

}  // namespace

OrderPanelParams PuzzleKind<OrderPanelParams>::read(const PuzzleReading& r) {
    r.only({"buttons", "order", "needs", "done", "success_delay", "puzzle_label", "anim_label",
            "final_label"});
    OrderPanelParams p;
    p.buttons = r.whole("buttons", 6, 1, 1000);
    p.order = r.wholes("order", 1, p.buttons);
    if (p.order.empty()) r.fail("needs \"order\", the buttons to press");
    std::vector<int> needs = r.flags("needs");
    if (needs.size() > 1) r.fail("an ordered panel \"needs\" one flag");
    p.prerequisite = needs.empty() ? 0 : needs[0];
    r.common(p);
    r.controls("c", p.buttons);
    return p;
}

void PuzzleKind<OrderPanelParams>::setUp(Puzzles& z, Clip& sub, const OrderPanelParams& p) {
    if (!z.enter(sub, p)) return;
    z.ctx().EnabledFunc();
    const std::string pre = Puzzles::prefix(p.scene, p.zoom);
    z.count(pre + "_CLICK_COUNT") = 0;
    z.count(pre + "_ORDER_COUNT") = 0;
    ClipRef ref(&sub);
    z.arm(
        sub, p.buttons, pre + "_ORDER_CLICK",
        [](Clip& c, int) {
            c.stop();
            c.setHandCursor(true);
            // Frame 1 is the look before a press. The timer in press clears only the glow, so a
            // pressed button stays on frame 2 until this runs again.
            c.gotoAndStop(1);
        },
        [&z, ref, p](int i) { press(z, ref, p, i); });
}

}  // namespace qv
