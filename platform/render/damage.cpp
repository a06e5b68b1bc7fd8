#include "platform/render/damage.h"

#include <algorithm>
#include <cmath>

#include "platform/render/glow.h"

namespace qv {

namespace {

// Past this many separate damaged areas one union is cheaper than many clips.
constexpr size_t kMaxDamageRects = 8;

// The measuring pass runs over the whole tree at every redraw; most objects are not
// turned, and those need no trigonometry.
Matrix local(const DisplayObject& o) {
    if (o.rotation() == 0) return {o.scaleX(), 0, 0, o.scaleY(), o.x(), o.y()};
    return o.localMatrix();
}

struct Measure {
    double sx, sy;
    std::vector<NodeInfo>& nodes;

    // Records the object and its drawn subtree in paint order; returns the subtree's size.
    int run(const DisplayObject& o, const Matrix& parent) {
        size_t at = nodes.size();
        Matrix m = parent * local(o);
        nodes.push_back({{}, 1, m});
        Box b;
        bool paints = o.type() != DisplayObject::Type::Rect ||
                      static_cast<const RectNode&>(o).fillAlpha() > 0;
        // A pixel of slack for anti-aliased edges and art snapped to whole pixels.
        if (paints) b = deviceBox(m, o.ownBounds()).grown(1, 1);
        int size = 1;
        if (o.type() == DisplayObject::Type::Clip) {
            for (const auto& c : static_cast<const Clip&>(o).children()) {
                if (!drawn(*c)) continue;
                size_t child = nodes.size();
                size += run(*c, m);
                b = b.united(nodes[child].bounds);
            }
        }
        if (!o.filters().empty())
            b = b.grown(glowReach(o, true, false, sx, sy), glowReach(o, true, true, sx, sy));
        nodes[at].bounds = b;
        nodes[at].size = size;
        return size;
    }
};

}  // namespace

Box Box::united(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Box Box::intersected(const Box& o) const {
    Box r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? Box{} : r;
}

Box outward(const Rect& r) {
    if (r.empty()) return {};
    auto lo = [](double v) { return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9))); };
    auto hi = [](double v) { return static_cast<int>(std::ceil(std::clamp(v, -1e9, 1e9))); };
    return {lo(r.x), lo(r.y), hi(r.x + r.w), hi(r.y + r.h)};
}

Box deviceBox(const Matrix& m, const Rect& r) {
    if (r.empty()) return {};
    if (m.b == 0 && m.c == 0) {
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
        Box u;
        for (const Box& b : boxes) u = u.united(b);
        boxes = {u};
    }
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

Box DamageTracker::takeAll(Runtime& rt) {
    bool all = false;
    rt.takeDamage(all);
    fullNext_ = false;
    return {0, 0, w_, h_};
}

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
    nodes.clear();
    Measure{sx, sy, nodes}.run(root, m);
}

bool wanted(const std::vector<Box>& clip, const Box& b) {
    for (const Box& c : clip)
        if (c.overlaps(b)) return true;
    return false;
}

}  // namespace qv
