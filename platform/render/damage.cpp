/*
 * Works out which device pixels need redrawing and which pixels the drawn objects cover. The
 * tracker scales the runtime's stage damage to pixel boxes, cuts them to the image and merges them
 * into a short list without overlaps. Separately, measureTree keeps a flat list of the drawn
 * objects in paint order, parents before children, where an entry's size counts its whole subtree
 * so that a reader can jump over it. Later calls patch that list instead of rebuilding it, which
 * relies on a clip's revision changing whenever something below it changes.
 */
#include "platform/render/damage.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/render/glow.h"

namespace qv {

namespace {

// Past this many separate damaged areas one union is cheaper than many clips.
constexpr size_t kMaxDamageRects = 8;

// Most objects are not turned, and those need no trigonometry.
Matrix local(const DisplayObject& o) {
    if (o.rotation() == 0) return {o.scaleX(), 0, 0, o.scaleY(), o.x(), o.y()};
    return o.localMatrix();
}

// Builds or patches the list in `nodes`. The matrices passed in already hold the device scale;
// `sx` and `sy` serve only to size the glows.
struct Measure {
    double sx, sy;
    std::vector<NodeInfo>& nodes;

    // The object's own pixels, a pixel of slack for anti-aliased edges and art snapped to
    // whole pixels.
    static Box ownBox(const DisplayObject& o, const Matrix& m) {
        // A rectangle without fill gets an empty box, so it adds nothing to its parent's bounds,
        // but it keeps its entry in the list.
        bool paints = o.type() != DisplayObject::Type::Rect ||
                      static_cast<const RectNode&>(o).fillAlpha() > 0;
        return paints ? deviceBox(m, o.ownBounds()).grown(1, 1) : Box{};
    }

    Box withGlow(const DisplayObject& o, const Box& b) const {
        if (o.filters().empty()) return b;
        return b.grown(glowReach(o, true, false, sx, sy), glowReach(o, true, true, sx, sy));
    }

    // Records the object and its drawn subtree in paint order; returns the subtree's size.
    int run(const DisplayObject& o, const Matrix& parent) {
        // An index, not a reference: measuring the children grows the vector and may move its
        // entries.
        size_t at = nodes.size();
        Matrix m = parent * local(o);
        nodes.push_back({{}, 1, m, &o, o.revision()});
        Box b = ownBox(o, m);
        int size = 1;
        if (o.type() == DisplayObject::Type::Clip) {
            for (const auto& c : static_cast<const Clip&>(o).children()) {
                if (!drawn(*c)) continue;
                size_t child = nodes.size();
                size += run(*c, m);
                b = b.united(nodes[child].bounds);
            }
        }
        // Glows are added after the children are united, because a clip's filter works on the
        // image of its whole subtree.
        nodes[at].bounds = withGlow(o, b);
        nodes[at].size = size;
        return size;
    }

    // Measures `o` afresh into entries inserted at `at`; returns their number.
    int insert(const DisplayObject& o, const Matrix& parent, size_t at) {
        std::vector<NodeInfo> fresh;
        Measure{sx, sy, fresh}.run(o, parent);
        nodes.insert(nodes.begin() + long(at), fresh.begin(), fresh.end());
        return int(fresh.size());
    }

    void erase(size_t at, size_t count) {
        nodes.erase(nodes.begin() + long(at), nodes.begin() + long(at + count));
    }

    // Brings the entries at `at`, last measured for `o`, up to date; returns their number.
    // `moved`: the parent's matrix is not the one of the last measure.
    int update(const DisplayObject& o, const Matrix& parent, size_t at, bool moved) {
        const bool unchanged = nodes[at].revision == o.revision();
        if (unchanged && !moved) return nodes[at].size;
        Matrix m = parent * local(o);
        // The parent moved but this matrix came out the same, so nothing below has moved either.
        if (unchanged && nodes[at].m == m) return nodes[at].size;
        // From here on it speaks for the children: they must be measured again only if this
        // object's own matrix changed.
        moved = !(nodes[at].m == m);
        size_t end = at + size_t(nodes[at].size);
        Box b = ownBox(o, m);
        size_t idx = at + 1;
        if (o.type() == DisplayObject::Type::Clip) {
            const auto& kids = static_cast<const Clip&>(o).children();
            // Usually the drawn children are the ones measured last time, in the same order,
            // and each is brought up to date in place. From the first that is not, entries of
            // children gone (or hidden, or moved) are dropped and new ones measured in their
            // place.
            std::unordered_set<const DisplayObject*> pending;
            // Example: entries A B, children now B A. At B the entry A is still pending, so it
            // stays and B is measured anew before it; A is then updated in place, and the old B is
            // erased after the loop.
            bool reordered = false;
            for (size_t k = 0; k < kids.size(); ++k) {
                const DisplayObject& c = *kids[k];
                if (!drawn(c)) continue;
                if (!reordered && (idx >= end || nodes[idx].object != &c)) {
                    reordered = true;
                    for (size_t r = k; r < kids.size(); ++r)
                        if (drawn(*kids[r])) pending.insert(kids[r].get());
                }
                if (reordered) {
                    // Old entries are compared by address only, as their objects may no longer
                    // exist.
                    while (idx < end && nodes[idx].object != &c &&
                           !pending.count(nodes[idx].object)) {
                        size_t n = size_t(nodes[idx].size);
                        erase(idx, n);
                        end -= n;
                    }
                    // Once placed, a second, older entry of this child counts as stale and can be
                    // dropped.
                    pending.erase(&c);
                }
                size_t now;
                if (idx < end && nodes[idx].object == &c) {
                    size_t before = size_t(nodes[idx].size);
                    now = size_t(update(c, m, idx, moved));
                    end = end + now - before;
                } else {
                    now = size_t(insert(c, m, idx));
                    end += now;
                }
                b = b.united(nodes[idx].bounds);
                idx += now;
            }
            if (idx < end) erase(idx, end - idx);
            end = idx;
        }
        // Taken only now, since the inserts and erases above would have left an earlier reference
        // dangling.
        NodeInfo& n = nodes[at];
        n.bounds = withGlow(o, b);
        n.size = int(end - at);
        n.m = m;
        n.revision = o.revision();
        return n.size;
    }
};

}  // namespace

// An empty box is neutral, so a union can start from Box{} without being pulled towards its
// coordinates.
Box Box::united(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Box Box::intersected(const Box& o) const {
    Box r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? Box{} : r;
}

// Rounds outwards so that partly touched pixels count: x 1.2 with width 2.5 gives 1 to 4. The
// clamp keeps the conversion to int defined for huge values.
Box outward(const Rect& r) {
    if (r.empty()) return {};
    auto lo = [](double v) { return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9))); };
    auto hi = [](double v) { return static_cast<int>(std::ceil(std::clamp(v, -1e9, 1e9))); };
    return {lo(r.x), lo(r.y), hi(r.x + r.w), hi(r.y + r.h)};
}

Box deviceBox(const Matrix& m, const Rect& r) {
    if (r.empty()) return {};
    if (m.b == 0 && m.c == 0) {
        // A negative scale swaps the ends, hence the min and fabs below: a = -2, tx = 10, x = 1, w
        // = 3 gives 8 and 2, so the box runs from 2 to 8.
        double x0 = m.a * r.x + m.tx, x1 = m.a * (r.x + r.w) + m.tx;
        double y0 = m.d * r.y + m.ty, y1 = m.d * (r.y + r.h) + m.ty;
        return outward(
            {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)});
    }
    return outward(m.mapRect(r));
}

double DamageTracker::scaleX(const Runtime& rt) const {
    return double(w_) / std::max(1, rt.stageWidth());
}

double DamageTracker::scaleY(const Runtime& rt) const {
    return double(h_) / std::max(1, rt.stageHeight());
}

std::vector<Box> DamageTracker::take(Runtime& rt) {
    bool all = false;
    std::vector<Rect> damage = rt.takeDamage(all);
    Box whole{0, 0, w_, h_};
    if (all || fullNext_) {
        fullNext_ = false;
        return {whole};
    }
    double sx = scaleX(rt), sy = scaleY(rt);
    std::vector<Box> boxes;
    for (const Rect& r : damage) {
        Rect px{r.x * sx, r.y * sy, r.w * sx, r.h * sy};
        Box b = outward(px).intersected(whole);
        if (!b.empty()) boxes.push_back(b);
    }
    if (boxes.empty()) return {};
    // Overlapping areas merge until none overlap; too many become their union.
    if (boxes.size() > 4 * kMaxDamageRects) {
        // More than 32 boxes collapse at once, sparing them the pairwise search below.
        Box u;
        for (const Box& b : boxes) u = u.united(b);
        boxes = {u};
    }
    // Each merge restarts the search, as the larger box may now touch one already passed: 0-10 and
    // 5-25 become 0-25, which then overlaps 20-30. It ends because every merge removes a box.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].overlaps(boxes[j])) {
                    boxes[i] = boxes[i].united(boxes[j]);
                    boxes.erase(boxes.begin() + long(j));
                    merged = true;
                    break;
                }
    }
    if (boxes.size() > kMaxDamageRects) {
        Box u;
        for (const Box& b : boxes) u = u.united(b);
        boxes = {u};
    }
    return boxes;
}

// The reported areas are fetched and discarded, since the full box contains them.
Box DamageTracker::takeAll(Runtime& rt) {
    bool all = false;
    rt.takeDamage(all);
    fullNext_ = false;
    return {0, 0, w_, h_};
}

// The widest single filter decides, not the sum: 3 passes of radius 4 reach 14 pixels. Bounds ask
// for outer glows only, as inner ones paint nothing outside the object.
int glowReach(const DisplayObject& o, bool outerOnly, bool vertical, double sx, double sy) {
    int reach = 0;
    for (const GlowFilter& g : o.filters()) {
        if (outerOnly && g.inner) continue;
        int r = vertical ? glow::radiusFor(g.blurY, sy) : glow::radiusFor(g.blurX, sx);
        reach = std::max(reach, glow::passes(g) * r + 2);
    }
    return reach;
}

void measureTree(const DisplayObject& root, const Matrix& m, double sx, double sy,
                 std::vector<NodeInfo>& nodes) {
    Measure measure{sx, sy, nodes};
    if (!nodes.empty() && nodes[0].object == &root) {
        // Passing `moved` as true forces a comparison of the root's matrix, so a new window size
        // is noticed even when its revision is unchanged.
        measure.update(root, m, 0, true);
        return;
    }
    nodes.clear();
    measure.run(root, m);
}

bool wanted(const std::vector<Box>& clip, const Box& b) {
    for (const Box& c : clip)
        if (c.overlaps(b)) return true;
    return false;
}

}  // namespace qv
