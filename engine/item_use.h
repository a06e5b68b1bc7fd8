// Using a selected item on a target: the one-target register and the use itself.
#pragma once

#include <string>

#include "engine/level_context.h"

namespace qv {

class ItemUse {
  public:
    explicit ItemUse(LevelContext& ctx) : ctx_(ctx) {}

    // "Arm for item": stops `target` on `waitLabel` ("" = where it is), makes it the current
    // target for item n and arms its hitMc (HitCheckFun).
    void armForItem(Clip& target, int n, const std::string& waitLabel = "");
    // A use without consuming (HitCheckFun1).
    void armForItemKept(Clip& target, int n, const std::string& waitLabel = "");

    // The use: item n leaves the panel and the target plays on from its next frame.
    void HitProcessFun(int n, Clip* target);
    // The use without consuming: the slot is hidden, it keeps its place in the order.
    void HitProcessFun1(int n, Clip* target);
    // Clears the register (HIT_ID 0, HIT_PARENT_CLIP none).
    void clearTarget();

  private:
    void arm(Clip& target, int n, const std::string& waitLabel, bool kept);
    bool selected(int n) const;  // slot md<n> on frame 2
    void traceHit(int n, Clip* target);
    LevelContext& ctx_;
    Lifetime life_;
};

}  // namespace qv
