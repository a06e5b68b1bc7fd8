// Mechanisms that span several states or clips: the sliding-piece puzzle, scene animations
// that start by themselves (among them the exit sequence), scene overlays, and the effects
// that scene views and animation ends share.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/level_desc.h"

namespace qv {

class LevelBase;

class Mechanisms {
  public:
    explicit Mechanisms(LevelBase& level) : L_(level) {}

    // Runs an effect on behalf of `clip` (hideTaken looks among its children).
    void run(const Effect& e, Clip& clip);
    // Chooses the first case that holds (else `fallback`) for `clip`, with its effect.
    void choose(Clip& clip, const std::vector<ViewCase>& cases, const std::string& fallback);

    // Binds a scene animation's labels ("a1", "a2", its end label; with `exit` "a3", "a4").
    void bindAnim(Clip& clip, const SceneAnim& a);
    // A scene overlay by its child name (LightsFun and the like); unknown names do nothing.
    void overlay(const std::string& name);
    void overlays(int s);

    // Sliding-piece puzzle: the board label's arrival (Z_<k>_CLIP<s>_MoveFun1, e.g.
    // Z_5_CLIP2_MoveFun1).
    void slidingSetUp(Clip& sub, const SlidingParams& p);

  private:
    struct Sliding {
        ClipRef temp;    // first selected tile
        ClipRef second;  // second tile
        ClipRef last;    // tile pressed last
        int glowCount = 0;
        int correctCount = 0;
        std::map<int, std::pair<double, double>> home;  // per tile
        std::map<int, int> fm;                          // frame a tile showed
    };
    void animA1(const ClipRef& c, const SceneAnim& a);
    void animA2(const ClipRef& c, const SceneAnim& a);
    void animEnd(const ClipRef& c, const SceneAnim& a);
    void exitA3(const ClipRef& c);
    void exitA4(const ClipRef& c);
    // Z_<k>_CLIP<s>_fun1: a tile press (the handler's key).
    void slidingPress(const ClipRef& sub, const SlidingParams& p, const std::string& key, int i);
    // Z_<k>_CLIP<s>_endFun: the end of a swap tween.
    void slidingEnd(const ClipRef& sub, const SlidingParams& p, const std::string& key);
    // Z_<k>_CLIP<s>_checkFun: the win check.
    void slidingCheck(const ClipRef& sub, const SlidingParams& p, const std::string& key);
    Clip* tile(Clip& sub, int i) const;
    LevelBase& L_;
    std::map<std::string, Sliding> sliding_;  // by Z_<k>_CLIP<s>
};

}  // namespace qv
