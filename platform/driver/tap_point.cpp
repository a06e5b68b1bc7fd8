#include "platform/driver/tap_point.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/runtime.h"

namespace qv {

DisplayObject* resolvePath(Runtime& rt, const Game& game, const std::string& path) {
    std::string p = path;
    if (p == "level" || p.rfind("level.", 0) == 0) {
        Json shell = game.shellState();
        auto it = shell.find("LEVEL_NUM");
        if (it != shell.end() && it->is_number_integer())
            p = "StartGameMc.MainGameMc" + std::to_string(it->get<long long>()) + p.substr(5);
    }
    // An empty part would name an unnamed child.
    if (p.empty() || p.front() == '.' || p.back() == '.' || p.find("..") != std::string::npos)
        return nullptr;
    return rt.find(p);
}

namespace {

bool isWithin(const DisplayObject* o, const DisplayObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// A leaf a finger can meet, as the hit test sees it: its own box and the matrix back from
// the stage (the very values containsStagePoint computes), and its box on the stage.
struct HitLeaf {
    Rect own;
    Matrix back;
    Rect box;     // on the stage, widened a little so that rounding cannot leave a point out
    Rect inner;   // when drawn without rotation or skew, narrowed likewise: surely inside
    bool square;  // `inner` applies
    bool target;  // inside the object tapped
};

constexpr double kSlack = 1e-6;

Rect widened(const Rect& r, double by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

bool within(const Rect& r, const Rect& outer) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
           r.y + r.h <= outer.y + outer.h;
}

// The leaves whose stage box meets `area`, topmost first, in the order of Runtime::hitTest,
// so that the first containing a point is what it answers for that point. With `keep`, the
// input switches of `keep` and its ancestors count as on: where `keep` would be the topmost
// object if its own chain took input.
void hitLeaves(DisplayObject& o, const DisplayObject* keep, const DisplayObject* target,
               const Rect& area, std::vector<HitLeaf>& out) {
    if (!o.visible()) return;
    if (!o.inputEnabled() && !(keep && isWithin(keep, &o))) return;
    if (Clip* c = o.asClip()) {
        const auto& kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            hitLeaves(**it, keep, target, area, out);
        return;
    }
    HitLeaf l;
    l.own = o.ownBounds();
    if (l.own.empty()) return;
    Matrix m = o.stageMatrix();
    auto back = m.inverted();
    if (!back) return;
    l.back = *back;
    Rect mapped = m.mapRect(l.own);
    l.box = widened(mapped, kSlack);
    if (l.box.intersected(area).empty()) return;
    // Within sane scales the narrowed box is surely inside what the matrix back accepts.
    auto sane = [](double v) { return std::fabs(v) >= 1e-3 && std::fabs(v) <= 1e3; };
    l.square = m.b == 0 && m.c == 0 && sane(m.a) && sane(m.d);
    l.inner = widened(mapped, -kSlack);
    l.target = isWithin(&o, target);
    out.push_back(l);
}

bool contains(const HitLeaf& l, double x, double y) {
    if (!l.box.contains(x, y)) return false;
    l.back.apply(x, y);
    return l.own.contains(x, y);
}

}  // namespace

std::optional<std::pair<double, double>> tapPointFor(
    Runtime& rt, const Game& game, const std::string& path, std::string& why,
    const std::function<bool(double x, double y)>& blocked) {
    auto fail = [&](std::string reason) {
        why = std::move(reason);
        return std::nullopt;
    };
    DisplayObject* o = resolvePath(rt, game, path);
    if (!o) return fail("no object at " + path);
    bool inputOn = true;
    for (DisplayObject* a = o; a; a = a->parent()) {
        if (!a->visible()) return fail(path + " is not visible");
        inputOn = inputOn && a->inputEnabled();
    }
    Rect b = o->stageBounds();
    if (b.empty()) return fail(path + " has no area to tap");
    Rect stage{0, 0, double(rt.stageWidth()), double(rt.stageHeight())};
    Rect area = b.intersected(stage);
    if (area.empty()) return fail(path + " is off the stage");
    const std::string covered = path + " is covered everywhere";
    // With its own input switched off the object is still found where it shows; the press
    // then meets the switch as a finger's would.
    std::vector<HitLeaf> leaves;
    if (inputOn) {
        if (Clip* main = rt.mainClip()) hitLeaves(*main, nullptr, o, area, leaves);
    } else {
        hitLeaves(rt.root(), o, o, area, leaves);
    }
    // The points tried below lie inside this: each grid's cells are centred in the area.
    const Rect tried = widened(area, -std::min(area.w, area.h) / (2 * 243) + kSlack);
    // Answered from the boxes: where each of the object's leaves that the points can reach
    // lies wholly under one unrotated leaf above it, no point can reach the object.
    bool reachable = false;
    for (std::size_t i = 0; i < leaves.size() && !reachable; ++i) {
        if (!leaves[i].target) continue;
        Rect reach = leaves[i].box.intersected(tried);
        if (reach.empty()) continue;
        bool hidden = false;
        for (std::size_t j = 0; j < i && !hidden; ++j)
            hidden = !leaves[j].target && leaves[j].square && within(reach, leaves[j].inner);
        reachable = !hidden;
    }
    if (!reachable) return fail(covered);
    auto reaches = [&](double x, double y) {
        for (const HitLeaf& l : leaves)
            if (contains(l, x, y)) return l.target;
        return false;
    };
    // Centre first, then ever finer grids, each nearest the centre first; the first point
    // where the hit test finds the object is the answer.
    double cx = area.x + area.w / 2, cy = area.y + area.h / 2;
    for (int cells = 1; cells <= 243; cells *= 3) {
        if (cells > 1 && area.w / cells < 0.5 && area.h / cells < 0.5) break;
        std::vector<std::pair<double, double>> points;
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i)
                points.emplace_back(area.x + (i + 0.5) * area.w / cells,
                                    area.y + (j + 0.5) * area.h / cells);
        std::stable_sort(points.begin(), points.end(), [&](const auto& p, const auto& q) {
            return std::hypot(p.first - cx, p.second - cy) <
                   std::hypot(q.first - cx, q.second - cy);
        });
        for (auto [x, y] : points) {
            if (blocked && blocked(x, y)) continue;
            if (reaches(x, y)) return std::pair{x, y};
        }
    }
    return fail(covered);
}

}  // namespace qv
