/*
 * Moves display objects along straight or curved paths as the clock advances. A started tween
 * records the time and the object's position, and each later frame computes the new position from
 * those, not from the previous frame, so uneven frames add up no error. Targets are held weakly,
 * and completion callbacks run after the list of running tweens is whole again.
 */
#include "runtime/tween.h"

#include <algorithm>
#include <cmath>

#include "runtime/display.h"

namespace qv {

double applyEase(Ease e, double t) {
    // With t = 0.5, QuadOut gives 0.75 and SineIn about 0.29.
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
        case Ease::QuadOut:
            return 1 - (1 - t) * (1 - t);
        case Ease::SineIn:
            return 1 - std::cos(t * M_PI / 2);
        case Ease::Linear:
            return t;
    }
    return t;
}

TweenId Tweens::start(DisplayObject& target, TweenSpec params) {
    // The target must be owned by a shared_ptr; otherwise the weak pointer is empty and the first
    // advance() drops the tween.
    Item it{next_++,   target.weak_from_this(), std::move(params), clock_.now(), target.x(),
            target.y()};
    items_.push_back(std::move(it));
    return items_.back().id;
}

void Tweens::cancel(TweenId id) {
    items_.erase(
        std::remove_if(items_.begin(), items_.end(), [&](const Item& i) { return i.id == id; }),
        items_.end());
}

void Tweens::cancelOf(const DisplayObject* target) {
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const Item& i) {
                                    auto t = i.target.lock();
                                    // Tweens whose object is gone are swept out as well.
                                    return !t || t.get() == target;
                                }),
                 items_.end());
}

void Tweens::advance() {
    if (items_.empty()) return;
    Millis now = clock_.now();
    std::vector<std::function<void()>> done;
    std::vector<Item> keep;
    // Tweens started by a completion callback join the next frame.
    auto current = std::move(items_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    items_.clear();
    for (Item& i : current) {
        auto target = i.target.lock();
        if (!target) continue;  // its object is gone: the tween ends quietly
        // A duration of zero or less finishes on the first frame and avoids dividing by zero.
        double t = i.params.duration <= 0 ? 1.0 : double(now - i.start) / double(i.params.duration);
        bool finished = t >= 1.0;
        double e = finished ? 1.0 : applyEase(i.params.ease, t);
        double x1 = i.params.x.value_or(i.x0), y1 = i.params.y.value_or(i.y0);
        double nx, ny;
        if (i.params.control) {
            // With start 0, control 100 and end 0, the halfway value is 2 * 0.5 * 0.5 * 100 = 50.
            auto [cx, cy] = *i.params.control;
            double u = 1 - e;
            nx = u * u * i.x0 + 2 * u * e * cx + e * e * x1;
            ny = u * u * i.y0 + 2 * u * e * cy + e * e * y1;
        } else {
            nx = i.x0 + (x1 - i.x0) * e;
            ny = i.y0 + (y1 - i.y0) * e;
        }
        // An axis without an end value keeps the object's present position, so separate x and y
        // tweens can run together; a control point moves both axes.
        target->setPosition(i.params.x || i.params.control ? nx : target->x(),
                            i.params.y || i.params.control ? ny : target->y());
        if (finished) {
            if (i.params.onComplete) done.push_back(std::move(i.params.onComplete));
        } else {
            keep.push_back(std::move(i));
        }
    }
    keep.insert(keep.end(), std::make_move_iterator(items_.begin()),
                std::make_move_iterator(items_.end()));
    // Restored before the callbacks run, so that a start() or cancel() inside one works on the
    // live list.
    items_ = std::move(keep);
    for (auto& fn : done) fn();
}

}  // namespace qv
