// Tweens of position, advanced on display frames.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/clock.h"

namespace qv {

class DisplayObject;

enum class Ease { QuadOut, SineIn, Linear };

double applyEase(Ease e, double t);

struct TweenSpec {
    std::optional<double> x, y;  // end values; an absent axis is left alone
    Millis duration = 300;
    Ease ease = Ease::QuadOut;  // the default easing
    // When set, the path bends through this control point (a quadratic curve from the
    // start to the end position).
    std::optional<std::pair<double, double>> control;
    std::function<void()> onComplete;
};

using TweenId = std::uint64_t;

class Tweens {
  public:
    explicit Tweens(Clock& clock) : clock_(clock) {}
    TweenId start(DisplayObject& target, TweenSpec params);
    void cancel(TweenId id);
    // Cancels every tween of an object (a tween started again on it replaces nothing
    // by itself: both run, as in an editor runtime).
    void cancelOf(const DisplayObject* target);
    int running() const { return static_cast<int>(items_.size()); }
    // One display frame: moves every tween; completes those whose end time has come
    // (the first frame at or after their end), then runs their callbacks in start order.
    void advance();

  private:
    struct Item {
        TweenId id;
        std::weak_ptr<DisplayObject> target;
        TweenSpec params;
        Millis start;
        double x0, y0;
    };
    Clock& clock_;
    TweenId next_ = 1;
    std::vector<Item> items_;
};

}  // namespace qv
