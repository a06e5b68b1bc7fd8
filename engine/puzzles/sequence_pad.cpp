/*
 * Runs a pad that must be pressed in order and that answers each press with a coloured glow. Two
 * counts kept in Puzzles carry the progress: the presses in the current try and the correct ones
 * among them, both zeroed by setUp and by a wrong press. The press function lights the pad and,
 * where a delay is wanted, locks input and leaves the unlocking and the clearing of glows to
 * RemGlowFun. Reaching the full order disarms the pads and hands over to Puzzles::solved.
 */
#include "engine/puzzles/sequence_pad.h"

#include "engine/effect_sounds.h"
#include "engine/puzzles.h"
#include "engine/puzzles/reading.h"

namespace qv {

namespace {

std::string num(int i) {
    return std::to_string(i);
}

// The pads' Ansglow (correct) and Frmglow (wrong) glows.
GlowFilter padGlow(bool correct, int quality) {
    GlowFilter g;
    g.color = correct ? 0x00FF00 : 0xFF0000;
    g.alpha = 1;
    g.blurX = g.blurY = 30;
    g.strength = 2;
    g.quality = quality;
    g.inner = true;
    return g;
}

// Z_<k>_CLIP<s>_RemGlowFun: the end of a feedback delay.
void RemGlowFun(Puzzles& z, const ClipRef& ref, const SequencePadParams& p) {
    const std::string pre = Puzzles::prefix(p.scene, p.zoom);
    // A solved pad keeps the lock until its final state releases it.
    if (z.counter(pre + "_CheckCount") != static_cast<int>(p.order.size())) z.ctx().EnabledFunc();
    Clip* sub = ref.get();
    if (!sub) return;
    // All pads are cleared, not just the last one, since with correctGlowStays several may still
    // be lit when a wrong press ends the try.
    for (int j = 1; j <= p.pads; ++j)
        if (Clip* c = sub->childClip("c" + num(j))) c->setFilters({});
}

void press(Puzzles& z, const ClipRef& ref, const SequencePadParams& p, int i) {
    Clip* sub = ref.get();
    if (!sub) return;
    const std::string pre = Puzzles::prefix(p.scene, p.zoom);
    int& count = z.count(pre + "_Count");
    int& check = z.count(pre + "_CheckCount");
    Clip* pad = sub->needClip("c" + num(i));
    ++count;
    // The length test comes first so that the index stays inside the order. Unmet prerequisites
    // make even the right pad count as wrong.
    const bool right = count <= static_cast<int>(p.order.size()) && p.order[count - 1] == i &&
                       z.prerequisitesMet(p.prerequisites);
    if (right) {
        ++check;
        if (pad) pad->setFilters({padGlow(true, p.glowQuality)});
        if (!p.correctGlowStays) {
            z.ctx().DisabledFunc();
            z.ctx().timers().after(300, z.guard([&z, ref, p] { RemGlowFun(z, ref, p); }));
        }
    } else {
        // The wrong press does not count as the first of a new try. With the order 3, 1, 2,
        // pressing 3 and then 3 again zeroes both counts, and the player must press 3 once more.
        count = 0;
        check = 0;
        if (pad) pad->setFilters({padGlow(false, p.glowQuality)});
        z.ctx().DisabledFunc();
        z.ctx().timers().after(200, z.guard([&z, ref, p] { RemGlowFun(z, ref, p); }));
    }
    if (check != static_cast<int>(p.order.size())) {
        z.ctx().playSound1(effect_sound::kPad);
        return;
    }

    z.disarm(*sub, p.pads, "NUM_CHANGE_FUN_" + pre, [](Clip& c) { c.gotoAndStop(2); });
    z.solved(ref, p, true, p.removeItem);
}

}  // namespace

SequencePadParams PuzzleKind<SequencePadParams>::read(const PuzzleReading& r) {
    r.only({"pads", "order", "needs", "done", "correct_glow_stays", "success_delay", "uses_up",
            "glow_quality", "puzzle_label", "anim_label", "final_label"});
    SequencePadParams p;
    p.pads = r.whole("pads", 0, 1, 1000);
    // The fallback 0 lies outside the allowed 1 to 1000, so 0 here means the key is absent.
    if (!p.pads) r.fail("needs \"pads\"");
    p.order = r.wholes("order", 1, p.pads);
    if (p.order.empty()) r.fail("needs \"order\", the pads to press");
    p.prerequisites = r.flags("needs");
    p.correctGlowStays = r.boolean("correct_glow_stays", false);
    p.removeItem = r.item("uses_up");
    p.glowQuality = r.whole("glow_quality", 3, 1, 15);
    r.common(p);
    r.controls("c", p.pads);
    return p;
}

void PuzzleKind<SequencePadParams>::setUp(Puzzles& z, Clip& sub, const SequencePadParams& p) {
    if (!z.enter(sub, p)) return;
    const std::string pre = Puzzles::prefix(p.scene, p.zoom);
    z.count(pre + "_Count") = 0;
    z.count(pre + "_CheckCount") = 0;
    ClipRef ref(&sub);
    z.arm(
        sub, p.pads, "NUM_CHANGE_FUN_" + pre, [](Clip&, int) {},
        [&z, ref, p](int i) { press(z, ref, p, i); });
}

}  // namespace qv
