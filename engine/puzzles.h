// The code puzzles of close-ups: dial locks (also with buttons), sequence pads and the
// ordered-click panel. Each set-up call is the puzzle label's arrival script
// (Z_<k>_CLIP<s>_SUB_FUN_2) of the close-up sub-clip that holds the controls.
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

    // Counters by name (Z_<k>_CLIP<s>_Count / _CheckCount, Z_7_CLIP3_CLICK_COUNT /
    // _ORDER_COUNT); 0 when unknown.
    int counter(const std::string& name) const;

    static std::string prefix(int scene, int zoom);  // "Z_<zoom>_CLIP<scene>"
    // The pads' Ansglow (correct) and Frmglow (wrong) glows.
    static GlowFilter padGlow(bool correct, int quality);
    // Level 3's `glow`, also the sliding-piece highlight.
    static GlowFilter level3Glow();

  private:
    bool prerequisitesMet(const std::vector<int>& flags) const;
    void dialPress(const ClipRef& sub, const DialLockParams& p, int i);
    void padPress(const ClipRef& sub, const SequencePadParams& p, int i);
    void RemGlowFun(const ClipRef& sub, const SequencePadParams& p);
    void orderPress(const ClipRef& sub, const OrderPanelParams& p, int i);
    void solved(const ClipRef& sub, bool setDone, int doneFlag, int removeItem, Millis delay,
                const std::string& animLabel);
    LevelContext& ctx_;
    Lifetime life_;
    std::map<std::string, int> counters_;
    ClipRef orderClip_;  // Z_7_CLIP3_ORDER_CLIP
};

}  // namespace qv
