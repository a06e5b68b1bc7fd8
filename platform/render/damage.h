// What every renderer shares: which pixels to redraw (the runtime's damage turned into a few
// pixel boxes) and where each drawn object lands (one measuring pass over the tree, in paint
// order, so painting can skip whole subtrees outside the boxes).
#pragma once

#include <vector>

#include "runtime/runtime.h"

namespace qv {

// A pixel box [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Box united(const Box& o) const;
    Box intersected(const Box& o) const;
    Box grown(int dx, int dy) const {
        return empty() ? Box{} : Box{x0 - dx, y0 - dy, x1 + dx, y1 + dy};
    }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
};

// Rounds outward; huge values are kept within int range first.
Box outward(const Rect& r);
// The pixel box around `r` mapped by `m`.
Box deviceBox(const Matrix& m, const Rect& r);

inline Matrix scaling(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}
inline Matrix translation(double x, double y) {
    return {1, 0, 0, 1, x, y};
}

inline bool drawn(const DisplayObject& o) {
    return o.visible() && o.alpha() > 0;
}

// Turns the runtime's damaged stage rectangles into the pixel boxes of an image of w x h.
class DamageTracker {
  public:
    void resize(int w, int h) {
        w_ = w;
        h_ = h;
        fullNext_ = true;
    }
    // The next take() answers the whole image.
    void invalidate() { fullNext_ = true; }
    // The boxes to redraw, none overlapping: the whole image the first time, after a resize
    // or when the runtime asks; empty when nothing changed.
    std::vector<Box> take(Runtime& rt);
    // Everything is drawn now: the runtime's damage is dropped.
    Box takeAll(Runtime& rt);
    // Stage units -> pixels.
    double scaleX(const Runtime& rt) const;
    double scaleY(const Runtime& rt) const;

  private:
    int w_ = 1, h_ = 1;
    bool fullNext_ = true;
};

// What the measuring pass learnt of one drawn object, in paint order.
struct NodeInfo {
    Box bounds;  // device pixels covered by the object and its subtree, glows included
    int size;    // nodes in its subtree, itself included
    Matrix m;    // local -> device pixels
    // The object and its revision when measured: the entry and its subtree's hold while
    // both and `m` stay. Only compared, never followed.
    const DisplayObject* object = nullptr;
    std::uint64_t revision = 0;
};

// The pixels a glow of `o` reaches beyond the object (outer glows only, or all of them),
// across or down, at sx x sy pixels per unit.
int glowReach(const DisplayObject& o, bool outerOnly, bool vertical, double sx, double sy);

// Measures `root` and its drawn subtree under `m` into `nodes`, in paint order. `nodes`
// holds the previous measure (or anything else, or nothing): subtrees whose revision and
// matrix are unchanged keep their entries, so the work follows what changed.
void measureTree(const DisplayObject& root, const Matrix& m, double sx, double sy,
                 std::vector<NodeInfo>& nodes);

// Whether any of `clip` overlaps `b`.
bool wanted(const std::vector<Box>& clip, const Box& b);

}  // namespace qv
