// The part of drawing that every renderer does alike: the front of a render (the frame's
// damage, or everything) and the walk over the measured tree in paint order, which skips
// whole subtrees no damaged box wants and hands the rest to the renderer's painter.
//
// A painter `P` has `nodes` (filled by measureTree) and `paintCount`, answers `attach(rt)`,
// `draw(boxes)` and `damage`, and paints for a target `T` (which has `clip`, the boxes it
// draws in):
//   bool hidden(size_t at, size_t end, const DisplayObject& o)  nothing of it is to paint
//   void paintLayered(const T&, const DisplayObject&, size_t& idx, const NodeInfo&)
//                                                              an object with glows or alpha
//   void paintArt / paintRect / paintText(const T&, const <leaf>&, const Matrix& m)
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/render/damage.h"
#include "platform/render/renderer.h"

namespace qv {

template <class P>
std::vector<PixelRect> renderDamage(P& p, Runtime& rt) {
    p.attach(rt);
    std::vector<Box> boxes = p.damage.take(rt);
    p.paintCount = 0;
    if (boxes.empty()) return {};
    return p.draw(std::move(boxes));
}

template <class P>
void renderEverything(P& p, Runtime& rt) {
    p.attach(rt);
    p.draw({p.damage.takeAll(rt)});
}

inline std::vector<PixelRect> pixelRects(const std::vector<Box>& boxes) {
    std::vector<PixelRect> out;
    for (const Box& b : boxes) out.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    return out;
}

template <class P, class T>
void paintSubtree(P& p, const T& t, const DisplayObject& o, size_t& idx);

// The object itself under `m`, with its subtree (entries from idx on) for a clip.
template <class P, class T>
void paintObject(P& p, const T& t, const DisplayObject& o, size_t& idx, const Matrix& m) {
    ++p.paintCount;
    switch (o.type()) {
        case DisplayObject::Type::Art:
            p.paintArt(t, static_cast<const ArtNode&>(o), m);
            break;
        case DisplayObject::Type::Rect:
            p.paintRect(t, static_cast<const RectNode&>(o), m);
            break;
        case DisplayObject::Type::Text:
            p.paintText(t, static_cast<const TextField&>(o), m);
            break;
        case DisplayObject::Type::Clip:
            // A painter with grids looks only at the children its boxes may want; every other
            // child would be skipped as unwanted, so the picture is the same.
            if constexpr (requires { p.index.find(p.nodes[0]); }) {
                const size_t at = idx - 1;
                if (const ChildGrid* g = p.index.find(p.nodes[at])) {
                    std::vector<std::uint32_t> kids;
                    for (const Box& b : *t.clip) g->candidates(b, kids);
                    std::sort(kids.begin(), kids.end());
                    kids.erase(std::unique(kids.begin(), kids.end()), kids.end());
                    for (std::uint32_t k : kids) {
                        size_t i = at + g->offset[k];
                        paintSubtree(p, t, *g->kids[k], i);
                    }
                    idx = at + size_t(p.nodes[at].size);
                    break;
                }
            }
            for (const auto& c : static_cast<const Clip&>(o).children())
                if (drawn(*c)) paintSubtree(p, t, *c, idx);
            break;
    }
}

// The object measured at idx and its subtree; idx moves past them.
template <class P, class T>
void paintSubtree(P& p, const T& t, const DisplayObject& o, size_t& idx) {
    const size_t at = idx;
    const NodeInfo& n = p.nodes[at];
    idx = at + size_t(n.size);
    if (!wanted(*t.clip, n.bounds) || p.hidden(at, idx, o)) return;
    size_t inner = at + 1;
    if (!o.filters().empty() || o.alpha() < 1)
        p.paintLayered(t, o, inner, n);
    else
        paintObject(p, t, o, inner, n.m);
}

}  // namespace qv
