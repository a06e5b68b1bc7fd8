// What every renderer shares: which pixels to redraw (the runtime's damage turned into a few
// pixel boxes) and where each drawn object lands (one measuring pass over the tree, in paint
// order, so painting can skip whole subtrees outside the boxes).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/runtime.h"

namespace qv {

// A pixel box [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const Box&) const = default;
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

// Where the drawn children of a clip with many of them lie, so that a frame finds the few a
// damaged box wants without looking at them all: their bounds in a grid of square cells of
// device pixels. Kept by the measuring pass; it describes the entries of the clip measured
// at `revision` and holds while that entry does.
struct ChildGrid {
    static constexpr int kCell = 64;
    const DisplayObject* clip = nullptr;
    std::uint64_t revision = 0;
    Matrix m;
    std::vector<const DisplayObject*> kids;  // in paint order
    std::vector<std::uint32_t> offset;       // each one's entry, counted from the clip's
    std::vector<Box> boxes;                  // each one's bounds as entered
    std::unordered_map<const DisplayObject*, std::uint32_t> ordinal;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells;
    std::vector<std::uint32_t> big;  // too big for cells: always a candidate
    Box content;                     // the union of the boxes

    void enter(std::uint32_t k);
    void leave(std::uint32_t k);
    // Appends the children whose box may overlap `b` (all of them when `b` is huge).
    void candidates(const Box& b, std::vector<std::uint32_t>& out) const;
    // Those whose box may hold the pixel (x, y).
    void at(int x, int y, std::vector<std::uint32_t>& out) const;
};

// The grids of a renderer's measured tree, by clip.
struct MeasureIndex {
    // Clips with fewer drawn children are looked at child by child.
    static constexpr size_t kMinChildren = 64;
    std::unordered_map<const DisplayObject*, ChildGrid> grids;
    // The grid of the clip measured at `n`, if it has a valid one.
    const ChildGrid* find(const NodeInfo& n) const;
};

// The pixels a glow of `o` reaches beyond the object (outer glows only, or all of them),
// across or down, at sx x sy pixels per unit.
int glowReach(const DisplayObject& o, bool outerOnly, bool vertical, double sx, double sy);

// Measures `root` and its drawn subtree under `m` into `nodes`, in paint order. `nodes`
// holds the previous measure (or anything else, or nothing): subtrees whose revision and
// matrix are unchanged keep their entries, so the work follows what changed.
// With `index`, clips with many children get a grid, and where one holds, a frame looks only
// at the children changed since the last measure.
void measureTree(const DisplayObject& root, const Matrix& m, double sx, double sy,
                 std::vector<NodeInfo>& nodes, MeasureIndex* index = nullptr);

// Whether any of `clip` overlaps `b`.
bool wanted(const std::vector<Box>& clip, const Box& b);

}  // namespace qv
