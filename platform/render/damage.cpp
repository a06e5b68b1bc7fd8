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

struct Measure {
    double sx, sy;
    std::vector<NodeInfo>& nodes;
    MeasureIndex* index = nullptr;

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
        nodes[at].bounds = withGlow(o, b);
        nodes[at].size = size;
        if (o.type() == DisplayObject::Type::Clip) regrid(static_cast<const Clip&>(o), at);
        return size;
    }

    // A grid for the clip measured at `at` when it has many drawn children, else none.
    void regrid(const Clip& o, size_t at) {
        if (!index) return;
        if (size_t(nodes[at].size) <= MeasureIndex::kMinChildren) {
            index->grids.erase(&o);
            return;
        }
        ChildGrid g;
        g.clip = &o;
        g.revision = nodes[at].revision;
        g.m = nodes[at].m;
        size_t idx = at + 1;
        for (const auto& c : o.children()) {
            if (!drawn(*c)) continue;
            g.kids.push_back(c.get());
            g.offset.push_back(std::uint32_t(idx - at));
            g.boxes.push_back(nodes[idx].bounds);
            idx += size_t(nodes[idx].size);
        }
        if (g.kids.size() < MeasureIndex::kMinChildren) {
            index->grids.erase(&o);
            return;
        }
        g.ordinal.reserve(g.kids.size());
        for (std::uint32_t k = 0; k < g.kids.size(); ++k) {
            g.ordinal.emplace(g.kids[k], k);
            g.enter(k);
            g.content = g.content.united(g.boxes[k]);
        }
        index->grids[&o] = std::move(g);
    }

    // The clip at `at` moved nowhere and the same children stand in it: only those changed
    // since the last measure are brought up to date, found through its grid. False (and
    // nothing done) when the grid cannot tell: the caller looks at every child.
    bool updateChanged(const Clip& o, size_t at, const Matrix& m) {
        if (!index) return false;
        auto found = index->grids.find(&o);
        if (found == index->grids.end()) return false;
        ChildGrid& g = found->second;
        if (g.revision != nodes[at].revision || !(g.m == m)) return false;
        std::vector<const DisplayObject*> changed;
        if (!o.changedSince(nodes[at].revision, changed)) return false;
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        // A child shown or hidden changes which entries there are: looked at in full.
        std::vector<std::uint32_t> which;
        for (const DisplayObject* c : changed) {
            auto k = g.ordinal.find(c);
            if ((k != g.ordinal.end()) != drawn(*c)) return false;
            if (k != g.ordinal.end()) which.push_back(k->second);
        }
        bool shrunk = false;
        for (std::uint32_t k : which) {
            size_t idx = at + g.offset[k];
            int before = nodes[idx].size;
            int now = update(*g.kids[k], m, idx, false);
            if (now != before) {
                for (size_t j = k + 1; j < g.offset.size(); ++j)
                    g.offset[j] = std::uint32_t(std::int64_t(g.offset[j]) + now - before);
                nodes[at].size += now - before;
            }
            const Box old = g.boxes[k], now_ = nodes[idx].bounds;
            if (old == now_) continue;
            // An edge of the union may have been this child's alone.
            if (!old.empty() && (old.x0 <= g.content.x0 || old.y0 <= g.content.y0 ||
                                 old.x1 >= g.content.x1 || old.y1 >= g.content.y1))
                shrunk = true;
            g.leave(k);
            g.boxes[k] = now_;
            g.enter(k);
            g.content = g.content.united(now_);
        }
        if (shrunk) {
            g.content = {};
            for (const Box& b : g.boxes) g.content = g.content.united(b);
        }
        NodeInfo& n = nodes[at];
        n.bounds = withGlow(o, ownBox(o, m).united(g.content));
        n.revision = o.revision();
        g.revision = n.revision;
        return true;
    }

    // Measures `o` afresh into entries inserted at `at`; returns their number.
    int insert(const DisplayObject& o, const Matrix& parent, size_t at) {
        std::vector<NodeInfo> fresh;
        // Grids count entries from their clip's, so they hold where the entries go.
        Measure{sx, sy, fresh, index}.run(o, parent);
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
        if (unchanged && nodes[at].m == m) return nodes[at].size;
        moved = !(nodes[at].m == m);
        if (!moved && o.type() == DisplayObject::Type::Clip &&
            updateChanged(static_cast<const Clip&>(o), at, m))
            return nodes[at].size;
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
                    while (idx < end && nodes[idx].object != &c &&
                           !pending.count(nodes[idx].object)) {
                        size_t n = size_t(nodes[idx].size);
                        erase(idx, n);
                        end -= n;
                    }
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
        NodeInfo& n = nodes[at];
        n.bounds = withGlow(o, b);
        n.size = int(end - at);
        n.m = m;
        n.revision = o.revision();
        if (o.type() == DisplayObject::Type::Clip) regrid(static_cast<const Clip&>(o), at);
        return nodes[at].size;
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
                 std::vector<NodeInfo>& nodes, MeasureIndex* index) {
    Measure measure{sx, sy, nodes, index};
    if (!nodes.empty() && nodes[0].object == &root) {
        measure.update(root, m, 0, true);
    } else {
        nodes.clear();
        if (index) index->grids.clear();
        measure.run(root, m);
    }
    // Grids of clips gone (or no longer wide) are dropped once there are a few.
    if (index && index->grids.size() > 16) {
        std::unordered_map<const DisplayObject*, ChildGrid> keep;
        for (const NodeInfo& n : nodes)
            if (index->find(n)) keep.emplace(n.object, std::move(index->grids[n.object]));
        index->grids = std::move(keep);
    }
}

const ChildGrid* MeasureIndex::find(const NodeInfo& n) const {
    if (size_t(n.size) <= kMinChildren) return nullptr;
    auto it = grids.find(n.object);
    return it != grids.end() && it->second.revision == n.revision && it->second.m == n.m
               ? &it->second
               : nullptr;
}

namespace {

std::int64_t cellKey(int cx, int cy) {
    return std::int64_t(cy) * (std::int64_t(1) << 32) + std::uint32_t(cx);
}

// Cells of a box, floor-divided so negative pixels fall in their own cells.
struct CellSpan {
    int cx0, cy0, cx1, cy1;  // inclusive
    explicit CellSpan(const Box& b)
        : cx0(floorDiv(b.x0)),
          cy0(floorDiv(b.y0)),
          cx1(floorDiv(b.x1 - 1)),
          cy1(floorDiv(b.y1 - 1)) {}
    static int floorDiv(int v) {
        return v >= 0 ? v / ChildGrid::kCell : -((-v + ChildGrid::kCell - 1) / ChildGrid::kCell);
    }
    long long count() const { return (long long)(cx1 - cx0 + 1) * (cy1 - cy0 + 1); }
};

// A box over more cells than this is kept aside, and a query over more looks at everything.
constexpr long long kMaxCells = 256;

}  // namespace

void ChildGrid::enter(std::uint32_t k) {
    const Box& b = boxes[k];
    if (b.empty()) return;
    CellSpan s(b);
    if (s.count() > kMaxCells) {
        big.push_back(k);
        return;
    }
    for (int cy = s.cy0; cy <= s.cy1; ++cy)
        for (int cx = s.cx0; cx <= s.cx1; ++cx) cells[cellKey(cx, cy)].push_back(k);
}

void ChildGrid::leave(std::uint32_t k) {
    const Box& b = boxes[k];
    if (b.empty()) return;
    auto drop = [k](std::vector<std::uint32_t>& v) {
        auto it = std::find(v.begin(), v.end(), k);
        if (it == v.end()) return;
        *it = v.back();
        v.pop_back();
    };
    CellSpan s(b);
    if (s.count() > kMaxCells) {
        drop(big);
        return;
    }
    for (int cy = s.cy0; cy <= s.cy1; ++cy)
        for (int cx = s.cx0; cx <= s.cx1; ++cx) {
            auto it = cells.find(cellKey(cx, cy));
            if (it == cells.end()) continue;
            drop(it->second);
            if (it->second.empty()) cells.erase(it);
        }
}

void ChildGrid::candidates(const Box& b, std::vector<std::uint32_t>& out) const {
    Box in = b.intersected(content);
    if (in.empty()) return;
    CellSpan s(in);
    if (s.count() > kMaxCells) {
        for (std::uint32_t k = 0; k < kids.size(); ++k) out.push_back(k);
        return;
    }
    out.insert(out.end(), big.begin(), big.end());
    for (int cy = s.cy0; cy <= s.cy1; ++cy)
        for (int cx = s.cx0; cx <= s.cx1; ++cx) {
            auto it = cells.find(cellKey(cx, cy));
            if (it != cells.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
}

void ChildGrid::at(int x, int y, std::vector<std::uint32_t>& out) const {
    candidates({x, y, x + 1, y + 1}, out);
}

bool wanted(const std::vector<Box>& clip, const Box& b) {
    for (const Box& c : clip)
        if (c.overlaps(b)) return true;
    return false;
}

}  // namespace qv
