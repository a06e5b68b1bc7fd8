/*
 * Runs a board on which two neighbouring tiles slide past each other and then trade pictures. Tile
 * clips stay tied to their positions: after the slide each clip jumps back home and shows the
 * other's frame, so the win check only compares frames with the goal. A first press selects a
 * tile, and a second either starts two tweens that end in swapped or is refused after a short
 * delay. The selection, home positions and frames are held in one Board per zoom shot, which setUp
 * must fill before a press can use it.
 */
#include "engine/puzzles/sliding.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/effect_sounds.h"
#include "engine/puzzles.h"
#include "engine/puzzles/reading.h"

namespace qv {

namespace {

// What a board keeps between presses (one per Z_<k>_CLIP<s>).
struct Board {
    // Both references are empty while nothing is selected. Only temp is set after a first press,
    // and both are set while a swap is running.
    ClipRef temp;    // first selected tile
    ClipRef second;  // second tile
    int glowCount = 0;
    // Counts finished tweens of the current swap, not correct tiles; swapped acts when it reaches
    // 2.
    int correctCount = 0;
    std::map<int, std::pair<double, double>> home;  // per tile
    std::map<int, int> fm;                          // frame a tile showed
};

Clip* tile(Clip& sub, int i) {
    return sub.needClip("m" + std::to_string(i));
}

// Z_<k>_CLIP<s>_checkFun: the win check.
void check(Puzzles& z, const ClipRef& ref, const SlidingParams& p, const std::string& key) {
    Clip* sub = ref.get();
    if (!sub) return;
    int n = static_cast<int>(p.goal.size());
    // A position's goal is a frame number: with the goal 2, 1 the board is solved when m1 stands
    // on frame 2 and m2 on frame 1. A missing tile ends the check unsolved.
    for (int i = 1; i <= n; ++i) {
        Clip* t = tile(*sub, i);
        if (!t || t->currentFrame() != p.goal[static_cast<size_t>(i - 1)]) return;
    }
    z.ctx().playSound1(effect_sound::kSolved);
    // Input is locked before the closing animation starts, and nothing in this function unlocks
    // it.
    z.ctx().DisabledFunc();
    z.ctx().state().setHit(p.doneFlag);
    for (int i = 1; i <= n; ++i)
        if (Clip* t = tile(*sub, i)) {
            t->setHandCursor(false);
            t->removeHandler(PointerEvent::Click, key + "_fun1");
        }
    // It stands on the board label already: playing from it runs on into the animation.
    sub->gotoAndPlay(p.boardLabel);
}

// Z_<k>_CLIP<s>_endFun: the end of a swap tween.
void swapped(Puzzles& z, const ClipRef& ref, const SlidingParams& p, const std::string& key) {
    Clip* sub = ref.get();
    if (!sub) return;
    Board& S = z.state<Board>(key);
    // Both tweens of a swap call this function. The first call only counts, so the tiles are not
    // reset while the other one may still be moving.
    if (++S.correctCount < 2) return;
    Clip* a = S.temp.get();
    Clip* b = S.second.get();
    if (a && b) {
        int ia = a->field("num"), ib = b->field("num");
        // Say tile 1 showed frame 5 and tile 2 frame 7. Each clip returns to its own home, then
        // tile 1 shows 7 and tile 2 shows 5, which looks the same as the slide's end but keeps
        // clip m1 at position 1.
        a->setPosition(S.home[ia].first, S.home[ia].second);
        b->setPosition(S.home[ib].first, S.home[ib].second);
        a->setFilters({});
        b->setFilters({});
        // The tiles slid past each other; now their pictures change places.
        a->gotoAndStop(S.fm[ib]);
        b->gotoAndStop(S.fm[ia]);
    }
    // The unlock must come before the win check, which locks input again when the board is solved.
    // In the other order a solved board would be left open to presses.
    z.ctx().EnabledFunc();
    S.temp.reset();
    S.second.reset();
    S.glowCount = 0;
    S.correctCount = 0;
    check(z, ref, p, key);
}

// Z_<k>_CLIP<s>_fun1: a tile press (the handler's key).
void press(Puzzles& z, const ClipRef& ref, const SlidingParams& p, const std::string& key, int i) {
    Clip* sub = ref.get();
    if (!sub) return;
    Board& S = z.state<Board>(key);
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
        // One branch gives a vector in the parameters and the other a temporary, so the result is
        // a copy, which the reference keeps alive to the end of the block. An out-of-range number
        // gives an empty list, so the pair is refused.
        const auto& adj = from >= 1 && from <= static_cast<int>(p.next.size())
                              ? p.next[static_cast<size_t>(from - 1)]
                              : std::vector<int>{};
        // Only the first tile's list is asked. If 1 lists 2 but 2 does not list 1, the swap works
        // only when tile 1 is selected first.
        if (std::find(adj.begin(), adj.end(), i) != adj.end()) {
            Clip* a = S.temp.get();
            S.second = t;
            // The frames are noted before the slide because swapped needs both old values; reading
            // them while it changes the tiles would give one picture twice.
            S.fm[from] = a->currentFrame();
            S.fm[i] = t->currentFrame();
            t->setFilters({glow});
            z.ctx().playSound1(effect_sound::kDial);
            z.ctx().DisabledFunc();
            // Each tile's target is the other's home, taken from the Board and not from the clips'
            // present positions.
            auto [ax, ay] = S.home[from];
            auto [bx, by] = S.home[i];
            auto done = z.guard([&z, ref, p, key] { swapped(z, ref, p, key); });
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
            z.ctx().runtime().tweens().start(*a, ta);
            z.ctx().runtime().tweens().start(*t, tb);
            return;
        }
    }
    // A started swap has returned above, so 2 here means a refused pair. A press during a swap
    // finds both tiles set and raises the count to 3, which does nothing.
    if (S.glowCount == 2) {
        // Not a neighbour (or the same tile again): nothing moves, the selection clears.
        check(z, ref, p, key);
        z.ctx().DisabledFunc();
        z.ctx().timers().after(p.refuseMs, z.guard([&z, key] {
            Board& R = z.state<Board>(key);
            if (Clip* first = R.temp.get()) first->setFilters({});
            R.temp.reset();
            R.glowCount = 0;
            z.ctx().EnabledFunc();
        }));
    }
}

}  // namespace

SlidingParams PuzzleKind<SlidingParams>::read(const PuzzleReading& r) {
    r.only({"next", "start", "goal", "done", "swap_ms", "refuse_ms", "glow", "board_label",
            "final_label"});
    SlidingParams p;
    p.start = r.wholes("start", 1, 1000);
    p.goal = r.wholes("goal", 1, 1000);
    const int n = static_cast<int>(p.start.size());
    if (!n || static_cast<int>(p.goal.size()) != n)
        r.fail("\"start\" and \"goal\" need one picture per position, as many of each");
    const auto* nx = r.find("next");
    if (!nx || !nx->is_array() || static_cast<int>(nx->size()) != n)
        r.fail("\"next\" needs the neighbours of each position");
    for (size_t i = 0; i < nx->size(); ++i) {
        std::vector<int> adj;
        if (!(*nx)[i].is_array()) r.fail("\"next\" entries are lists of positions");
        // Neighbours are numbered from 1 like the tiles, and a number outside 1 to n is an error.
        // A list may be empty, which makes a tile that cannot be the first of a swap.
        for (const auto& a : (*nx)[i])
            adj.push_back(r.level.wholeValue(a, 1, n, r.where + ": \"next\""));
        p.next.push_back(adj);
    }
    p.doneFlag = r.done();
    p.swapMs = r.whole("swap_ms", 400, 0, 600000);
    p.refuseMs = r.whole("refuse_ms", 50, 0, 600000);
    if (const auto* g = r.find("glow")) {
        const LevelReading& L = r.level;
        const std::string gw = r.where + ": \"glow\"";
        L.only(*g, gw, {"color", "alpha", "blur_x", "blur_y", "strength", "quality", "inner"});
        p.glow.color = static_cast<unsigned>(L.whole(*g, "color", 0x00ff00, 0, 0xffffff, gw));
        p.glow.alpha = L.number(*g, "alpha", p.glow.alpha, gw);
        p.glow.blurX = L.number(*g, "blur_x", p.glow.blurX, gw);
        p.glow.blurY = L.number(*g, "blur_y", p.glow.blurY, gw);
        p.glow.strength = L.number(*g, "strength", p.glow.strength, gw);
        p.glow.quality = L.whole(*g, "quality", p.glow.quality, 1, 15, gw);
        p.glow.inner = L.boolean(*g, "inner", p.glow.inner, gw);
    }
    p.boardLabel = r.text("board_label", "a3");
    p.finalLabel = r.text("final_label", "");
    r.level.needLabel(r.sub, p.boardLabel, r.where);
    r.level.needLabel(r.sub, p.finalLabel, r.where);
    r.controls("m", n);
    return p;
}

// Z_<k>_CLIP<s>_MoveFun1
void PuzzleKind<SlidingParams>::setUp(Puzzles& z, Clip& sub, const SlidingParams& p) {
    // A solved board skips the whole set-up, so its tiles are neither reset to the start pictures
    // nor given handlers.
    if (z.ctx().state().hit(p.doneFlag)) {
        sub.gotoAndStop(p.finalLabel);
        return;
    }
    std::string key = Puzzles::prefix(p.scene, p.zoom);
    z.ctx().EnabledFunc();
    sub.stop();
    Board& S = z.state<Board>(key);
    // A fresh Board drops any selection or half-counted swap left from an earlier visit.
    S = Board{};
    ClipRef ref(&sub);
    int n = static_cast<int>(p.start.size());
    for (int i = 1; i <= n; ++i) {
        Clip* t = tile(sub, i);
        if (!t) continue;
        t->gotoAndStop(p.start[static_cast<size_t>(i - 1)]);
        t->setFilters({});
        t->setField("num", i);
        // The home is read from the clip's position on arrival, and every later swap puts the tile
        // back there.
        S.home[i] = {t->x(), t->y()};
        t->setHandCursor(true);
        t->addHandler(
            PointerEvent::Click, key + "_fun1",
            z.guard([&z, ref, p, key, i](const PointerInfo&) { press(z, ref, p, key, i); }));
    }
}

}  // namespace qv
