// Mechanisms that span several states or clips: scene animations that start by themselves
// (among them the exit sequence), scene overlays, and the effects that scene views and
// animation ends share.
#pragma once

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
    // A scene overlay by its child name; unknown names do nothing.
    void overlay(const std::string& name);
    void overlays(int s);

  private:
    void animA1(const ClipRef& c, const SceneAnim& a);
    void animA2(const ClipRef& c, const SceneAnim& a);
    void animEnd(const ClipRef& c, const SceneAnim& a);
    void exitA3(const ClipRef& c);
    void exitA4(const ClipRef& c);
    LevelBase& L_;
};

}  // namespace qv
