// The code puzzles of close-ups: dial locks (also with buttons), sequence pads, the
// ordered-click panel and the sliding pieces. Each set-up call is the puzzle label's
// arrival script (Z_<k>_CLIP<s>_SUB_FUN_2) of the close-up sub-clip that holds the controls.
#pragma once

#include <map>
#include <string>

#include "engine/level_context.h"

namespace qv {

class Puzzles {
  public:
    explicit Puzzles(LevelContext& ctx) : ctx_(ctx) {}

    void dialLock(Clip& sub, const DialLockParams& p);
    void sequencePad(Clip& sub, const SequencePadParams& p);
    void orderPanel(Clip& sub, const OrderPanelParams& p);
    // The board label's arrival (Z_<k>_CLIP<s>_MoveFun1).
    void slidingSetUp(Clip& sub, const SlidingParams& p);

    // Counters by name (Z_<k>_CLIP<s>_Count / _CheckCount, Z_<k>_CLIP<s>_CLICK_COUNT /
    // _ORDER_COUNT); 0 when unknown.
    int counter(const std::string& name) const;

    static std::string prefix(int scene, int zoom);  // "Z_<zoom>_CLIP<scene>"
    // The pads' Ansglow (correct) and Frmglow (wrong) glows.
    static GlowFilter padGlow(bool correct, int quality);
    // The highlight of an ordered-panel button just pressed (the tables' `glow`).
    static GlowFilter pressGlow();

  private:
    bool prerequisitesMet(const std::vector<int>& flags) const;
    void dialPress(const ClipRef& sub, const DialLockParams& p, int i);
    void padPress(const ClipRef& sub, const SequencePadParams& p, int i);
    void RemGlowFun(const ClipRef& sub, const SequencePadParams& p);
    void orderPress(const ClipRef& sub, const OrderPanelParams& p, int i);
    // Whether the puzzle is still to solve (then it stands on its puzzle label).
    bool enter(Clip& sub, const CodePuzzleParams& p);
    void solved(const ClipRef& sub, const CodePuzzleParams& p, bool setDone, int removeItem);
    static std::string dialHandler(const DialLockParams& p);
    struct Sliding {
        ClipRef temp;    // first selected tile
        ClipRef second;  // second tile
        int glowCount = 0;
        int correctCount = 0;
        std::map<int, std::pair<double, double>> home;  // per tile
        std::map<int, int> fm;                          // frame a tile showed
    };
    // Z_<k>_CLIP<s>_fun1: a tile press (the handler's key).
    void slidingPress(const ClipRef& sub, const SlidingParams& p, const std::string& key, int i);
    // Z_<k>_CLIP<s>_endFun: the end of a swap tween.
    void slidingEnd(const ClipRef& sub, const SlidingParams& p, const std::string& key);
    // Z_<k>_CLIP<s>_checkFun: the win check.
    void slidingCheck(const ClipRef& sub, const SlidingParams& p, const std::string& key);
    static Clip* tile(Clip& sub, int i);
    // A callback that does nothing once this part is gone or the level is disposed (a
    // tween's end can come after that; the timers and handlers end with the level).
    template <class F>
    auto guard(F f) const {
        return life_.guard([this, f = std::move(f)](auto&&... args) {
            if (!ctx_.disposed()) f(std::forward<decltype(args)>(args)...);
        });
    }

    LevelContext& ctx_;
    Lifetime life_;
    std::map<std::string, int> counters_;
    ClipRef orderClip_;                       // Z_<k>_CLIP<s>_ORDER_CLIP
    std::map<std::string, Sliding> sliding_;  // by Z_<k>_CLIP<s>
};

}  // namespace qv
