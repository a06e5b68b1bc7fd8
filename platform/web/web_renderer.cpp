/*
 * Draws the running scene on the page's canvas by turning the object tree into canvas calls.
 * render() and renderAll() hand the Impl to the shared damage code; attach() ties it to a runtime
 * and its library, and draw() measures the tree and paints it inside the given boxes. Art is
 * painted from rasters the page holds, made when first needed at a given scale and kept in a cache
 * with a byte budget. Objects with filters can go through a layer whose pixels are read back,
 * changed in memory and written again. Art that cannot be decoded is skipped and reported as a
 * fault once.
 */
#include "platform/web/web_renderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/render/damage.h"
#include "platform/render/glow.h"
#include "platform/render/paint_walk.h"
#include "platform/render/raster_cache.h"

// The page's side of the drawing (platform/web/site/gfx.js). Layer 0 is the visible canvas;
// push() stacks an offscreen one that pop() composites onto the one below.
// clang-format off
EM_JS(void, qv_gfx_begin, (const int* boxes, int n), { Module.gfx.begin(boxes, n); });
EM_JS(void, qv_gfx_end, (), { Module.gfx.end(); });
EM_JS(void, qv_gfx_push, (int w, int h), { Module.gfx.push(w, h); });
EM_JS(void, qv_gfx_pop, (int x, int y, double alpha), { Module.gfx.pop(x, y, alpha); });
// Copies the pixels into program memory at `to`, which must have room for 4 bytes per pixel of the
// layer being drawn.
EM_JS(void, qv_gfx_read, (std::uint8_t* to), { Module.gfx.read(HEAPU8, to); });
EM_JS(void, qv_gfx_write, (const std::uint8_t* from), { Module.gfx.write(HEAPU8, from); });
// Answers 0 when the art cannot be decoded, 2 while it is still decoding, and another value once
// the raster exists under `id`.
EM_JS(int, qv_gfx_make_raster, (int id, int art, int pw, int ph, double sx, double sy),
      { return Module.gfx.makeRaster(id, art, pw, ph, sx, sy); });
EM_JS(double, qv_gfx_raster_bytes, (int id), { return Module.gfx.rasterBytes(id); });
EM_JS(void, qv_gfx_drop_raster, (int id), { Module.gfx.dropRaster(id); });
EM_JS(void, qv_gfx_art, (int id, double a, double b, double c, double d, double tx, double ty,
                         int snap), { Module.gfx.art(id, a, b, c, d, tx, ty, snap); });
EM_JS(void, qv_gfx_rect, (double a, double b, double c, double d, double tx, double ty,
                          double w, double h, double r, int rgb, double alpha),
      { Module.gfx.rect(a, b, c, d, tx, ty, w, h, r, rgb, alpha); });
EM_JS(void, qv_gfx_text, (double a, double b, double c, double d, double tx, double ty,
                          const char* text, const char* font, double size, int bold, int align,
                          double w, double h, int rgb),
      { Module.gfx.text(a, b, c, d, tx, ty, UTF8ToString(text), UTF8ToString(font), size, bold,
                        align, w, h, rgb); });
// clang-format on

namespace qv {

namespace {

// Cached art rasters, in bytes, before the least recently used go: a phone's budget (a
// full-stage raster at the stage's two device pixels per unit is about 4 MB). Measured over
// level 3 played through: 24 MB made the renderer's peak 13-22 MB lower than 40, 16 MB no
// lower than 24.
constexpr size_t kArtBudget = size_t(24) << 20;

// A raster the page holds (an ImageBitmap), by its id.
struct Raster {
    int id = 0;
    double sx = 1, sy = 1;  // the scale it was made at
};

// The C++ side holds only the id, so a raster leaving the cache has to be released on the page
// too.
struct DropRaster {
    void operator()(const Raster& r) const { qv_gfx_drop_raster(r.id); }
};

using ArtRasters = RasterCache<ArtRasterKey, Raster, DropRaster, ArtRasterKeyHash>;

}  // namespace

// The first folder below the library folder: with the library in "assets",
// "assets/level3/door.svg" loses "assets" and the slash, then gives "level3". A file directly in
// the library folder gives "".
std::string artGroup(const ArtDef& def, const std::string& libraryFolder) {
    std::string f = def.file;
    if (!libraryFolder.empty() && f.compare(0, libraryFolder.size(), libraryFolder) == 0)
        f.erase(0, libraryFolder.size());
    while (!f.empty() && f.front() == '/') f.erase(0, 1);
    size_t slash = f.find('/');
    return slash == std::string::npos ? std::string() : f.substr(0, slash);
}

namespace {

// A prefix test, so "level3" and "level12" both pass; a shorter name or "" does not.
bool levelGroup(const std::string& g) {
    return g.compare(0, 5, "level") == 0;
}

struct ArtEntry {
    // The art's place in the library's order, by which the page knows it too. -1 marks a
    // definition that attach() did not find in the library; raster() refuses it.
    int index = -1;
    std::string group;
    bool failed = false;
    std::string why;
    // Keeps a failure from raising the same fault again at each draw.
    bool reported = false;
};

// Where painting goes: offX, offY is the stage pixel at the layer's top left corner, and place()
// moves a stage matrix by it. The clip is borrowed and must outlive the Target.
struct Target {
    int offX, offY;
    const std::vector<Box>* clip;
    Matrix place(const Matrix& m) const { return translation(-offX, -offY) * m; }
};

// ImageData holds straight RGBA; the glows work on premultiplied ARGB32 as cairo keeps it
// (on a little-endian machine: B, G, R, A in memory).
void toPremultiplied(std::uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i, p += 4) {
        unsigned r = p[0], g = p[1], b = p[2], a = p[3];
        // Adding 127 rounds to nearest: red 200 at alpha 128 gives 25727 / 255 = 100. Red and blue
        // change places here, and toStraight() swaps them back.
        p[0] = std::uint8_t((b * a + 127) / 255);
        p[1] = std::uint8_t((g * a + 127) / 255);
        p[2] = std::uint8_t((r * a + 127) / 255);
    }
}

void toStraight(std::uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i, p += 4) {
        unsigned b = p[0], g = p[1], r = p[2], a = p[3];
        // A fully transparent pixel has no colour to recover, and the division below would be by
        // zero.
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        // The reverse is not exact: 100 at alpha 128 gives 25564 / 128 = 199, not the 200 it came
        // from. The cap matters if a colour exceeds its alpha: 130 at alpha 128 gives 259, which
        // would wrap to 3 in a byte.
        p[0] = std::uint8_t(std::min(255u, (r * 255 + a / 2) / a));
        p[1] = std::uint8_t(std::min(255u, (g * 255 + a / 2) / a));
        p[2] = std::uint8_t(std::min(255u, (b * 255 + a / 2) / a));
    }
}

}  // namespace

struct WebRenderer::Impl {
    int w = 1, h = 1;
    DamageTracker damage;
    int paintCount = 0, rasterCount = 0, nextRaster = 1;
    // The number of the current render; the cache uses it to tell what this render has used.
    std::uint64_t serial = 0;
    double sx = 1, sy = 1;
    Runtime* rt = nullptr;
    const Library* library = nullptr;
    std::unordered_map<const ArtDef*, ArtEntry> arts;
    std::vector<std::pair<int, std::string>> failures;  // reported before the library is seen
    ArtRasters rasters;
    std::string currentLevel;  // the level folder the last new raster came from
    std::vector<NodeInfo> nodes;
    std::vector<std::uint8_t> pixels;

    // A size of zero or less becomes 1, so there is at least one pixel to draw on.
    void allocate(int pw, int ph) {
        w = std::max(1, pw);
        h = std::max(1, ph);
        damage.resize(w, h);
    }

    void attach(Runtime& r) {
        rt = &r;
        // Rasters and entries are keyed by ArtDef address, so they mean nothing for another
        // library and are dropped together.
        if (library != &r.library()) {
            rasters.clear();
            arts.clear();
            library = &r.library();
            int i = 0;
            for (const auto& [name, def] : library->arts) {
                ArtEntry& e = arts[&def];
                // Counts in the order of the library's map, the same order in which qv_load lists
                // the art for the page, so an index means the same art on both sides.
                e.index = i++;
                e.group = artGroup(def, library->folder);
            }
            currentLevel.clear();
            // Failures reported before this point found no entries to mark, so they are applied
            // now.
            for (const auto& [index, why] : failures) markFailed(index, why);
            damage.invalidate();
        }
        sx = damage.scaleX(r);
        sy = damage.scaleY(r);
    }

    // Only marks the entry; the fault is raised in raster(), when the art is first needed. With no
    // library attached yet it matches nothing.
    void markFailed(int index, const std::string& why) {
        for (auto& [def, e] : arts)
            if (e.index == index) {
                e.failed = true;
                e.why = why;
            }
    }

    std::vector<PixelRect> draw(std::vector<Box> clip) {
        ++serial;
        paintCount = 0;
        std::vector<int> flat;
        // Four numbers per box, while the count passed to the page is of boxes.
        for (const Box& b : clip) flat.insert(flat.end(), {b.x0, b.y0, b.x1, b.y1});
        qv_gfx_begin(flat.data(), int(clip.size()));
        const Clip& root = rt->root();
        // Must come before painting: the walk works from the matrices and bounds measured here.
        measureTree(root, scaling(sx, sy), sx, sy, nodes);
        Target t{0, 0, &clip};
        size_t idx = 0;
        paintSubtree(*this, t, root, idx);
        qv_gfx_end();
        // Within budget, never dropping what this render used.
        rasters.trim(kArtBudget, serial);
        return pixelRects(clip);
    }

    bool hidden(size_t, size_t, const DisplayObject&) const { return false; }

    // The subtree goes to a layer of its own, big enough for a blur to see past the clip;
    // the glows work on its pixels and the layer is composited with the object's alpha.
    void paintLayered(const Target& t, const DisplayObject& o, size_t& idx, const NodeInfo& n) {
        int mx = glowReach(o, false, false, sx, sy), my = glowReach(o, false, true, sx, sy);
        // Pixels outside the clip can still glow into it, so the layer covers the clip grown by
        // the glow's reach, cut to the object's bounds.
        Box reach;
        for (const Box& c : *t.clip) reach = reach.united(c.grown(mx, my));
        Box region = n.bounds.intersected(reach);
        if (region.empty()) return;
        int rw = region.x1 - region.x0, rh = region.y1 - region.y0;
        qv_gfx_push(rw, rh);
        std::vector<Box> all{region};
        // The layer has its own origin: with region.x0 at 100, stage pixel 110 lands on layer
        // pixel 10. The clip is the whole region, since the blur needs the pixels around the
        // damage too.
        Target inner{region.x0, region.y0, &all};
        paintObject(*this, inner, o, idx, n.m);
        if (!o.filters().empty()) {
            size_t count = size_t(rw) * size_t(rh);
            // The buffer is shared by all layers. That works because a layer nested in this object
            // was finished inside paintObject above, before this one reads its pixels.
            pixels.resize(count * 4);
            qv_gfx_read(pixels.data());
            toPremultiplied(pixels.data(), count);
            // Filters run in order, each on the result of the one before.
            for (const GlowFilter& g : o.filters())
                glow::apply(pixels.data(), rw, rh, rw * 4, g, glow::radiusFor(g.blurX, sx),
                            glow::radiusFor(g.blurY, sy));
            toStraight(pixels.data(), count);
            qv_gfx_write(pixels.data());
        }
        // The position is relative to the layer below, which may itself be offset when layers
        // nest.
        qv_gfx_pop(region.x0 - t.offX, region.y0 - t.offY, std::min(1.0, o.alpha()));
    }

    void paintArt(const Target& t, const ArtNode& a, const Matrix& m) {
        const ArtDef* def = a.def();
        if (!def) return;
        // The lengths of the transformed axes, so a rotation does not change the raster's scale.
        double scaleX = std::hypot(m.a, m.b), scaleY = std::hypot(m.c, m.d);
        const Raster* r = raster(*def, scaleX, scaleY);
        if (!r) return;
        // The raster is already scaled, so its scale is divided out again; the origin is taken off
        // first, in the art's own units.
        Matrix d =
            t.place(m) * translation(-def->originX, -def->originY) * scaling(1 / r->sx, 1 / r->sy);
        // The small subtraction keeps a rounding error such as 100.0000000001 from becoming 101
        // pixels.
        double pw = std::ceil(def->width * r->sx - 1e-9),
               ph = std::ceil(def->height * r->sy - 1e-9);
        constexpr double eps = 1e-9;
        // Without rotation or skew, and with less than half a pixel of size error over the whole
        // raster, it is drawn one to one at whole pixels and stays sharp. At 200 pixels wide a
        // factor of 1.002 is off by 0.4 and snaps; 1.003 is off by 0.6 and does not.
        bool snap = std::fabs(d.b) < eps && std::fabs(d.c) < eps && std::fabs(d.a - 1) * pw < 0.5 &&
                    std::fabs(d.d - 1) * ph < 0.5;
        if (snap)
            qv_gfx_art(r->id, 1, 0, 0, 1, std::round(d.tx), std::round(d.ty), 1);
        else
            qv_gfx_art(r->id, d.a, d.b, d.c, d.d, d.tx, d.ty, 0);
    }

    void paintRect(const Target& t, const RectNode& n, const Matrix& m) {
        if (n.fillAlpha() <= 0 || n.width() <= 0 || n.height() <= 0) return;
        Matrix p = t.place(m);
        double rw = n.width(), rh = n.height();
        // A corner cannot exceed half the shorter side: a 40 x 10 rectangle with radius 8 gets 5.
        double r = std::min({n.radius(), rw / 2, rh / 2});
        qv_gfx_rect(p.a, p.b, p.c, p.d, p.tx, p.ty, rw, rh, std::max(0.0, r), int(n.fill()),
                    std::min(1.0, n.fillAlpha()));
    }

    void paintText(const Target& t, const TextField& f, const Matrix& m) {
        const TextStyle& s = f.style();
        const std::string text = f.shown();
        if (text.empty() || s.width <= 0 || s.height <= 0) return;
        Matrix p = t.place(m);
        // The page takes alignment as a number; anything but "center" or "right" counts as left.
        int align = s.align == "center" ? 1 : s.align == "right" ? 2 : 0;
        qv_gfx_text(p.a, p.b, p.c, p.d, p.tx, p.ty, text.c_str(), s.font.c_str(),
                    std::max(1.0, s.size), s.bold ? 1 : 0, align, s.width, s.height, int(s.color));
    }

    // Finds or makes the raster for a scale, or null when nothing can be drawn now. The pointer
    // leads into the cache, so use it before asking for another raster.
    const Raster* raster(const ArtDef& def, double scaleX, double scaleY) {
        ArtEntry& e = arts[&def];
        if (e.failed) {
            if (!e.reported) {
                e.reported = true;
                rt->fault("art '" + def.name + "' cannot be drawn: " + e.why);
            }
            return nullptr;
        }
        // Scales are quantised so that nearly equal ones share a raster; paintArt() makes up the
        // difference in its matrix.
        ArtRasterKey key{&def, quantisedScale(scaleX), quantisedScale(scaleY)};
        if (const Raster* kept = rasters.find(key, serial)) return kept;
        RasterSize size = rasterSize(def.width, def.height, key.qx, key.qy);
        if (size.pw <= 0 || size.ph <= 0 || e.index < 0) return nullptr;
        // A level's art is asked for: what the other levels show goes.
        if (levelGroup(e.group) && e.group != currentLevel) {
            // Done before the new raster is made, so the old level's memory is released first.
            currentLevel = e.group;
            dropOtherLevels();
        }
        int id = nextRaster;
        int made = qv_gfx_make_raster(id, e.index, size.pw, size.ph, size.sx, size.sy);
        // Still decoding: drawn once the page says it is there (artReady).
        if (made == 2) return nullptr;
        // Advanced only past the decoding case, so an id that was not used is offered again at the
        // next try.
        ++nextRaster;
        if (!made) {
            // Remembered until another library is attached, so the page is not asked again.
            e.failed = true;
            e.reported = true;
            rt->fault("art '" + def.name + "' cannot be drawn: the browser could not decode it");
            return nullptr;
        }
        ++rasterCount;
        // The page keeps only the box of the raster its art covers: the budget counts that.
        return &rasters.add(key, {id, size.sx, size.sy}, size_t(qv_gfx_raster_bytes(id)), serial);
    }

    void dropOtherLevels() {
        // Art outside the level folders is left alone here; only the byte budget removes it.
        rasters.dropIf([&](const ArtRasterKey& k) {
            const ArtEntry& e = arts[k.def];
            return levelGroup(e.group) && e.group != currentLevel;
        });
    }
};

WebRenderer::WebRenderer(int pixelWidth, int pixelHeight) : impl_(std::make_unique<Impl>()) {
    impl_->allocate(pixelWidth, pixelHeight);
}

WebRenderer::~WebRenderer() = default;

void WebRenderer::resize(int pixelWidth, int pixelHeight) {
    impl_->allocate(pixelWidth, pixelHeight);
}

std::vector<PixelRect> WebRenderer::render(Runtime& rt) {
    return renderDamage(*impl_, rt);
}

void WebRenderer::renderAll(Runtime& rt) {
    renderEverything(*impl_, rt);
}

int WebRenderer::width() const {
    return impl_->w;
}
int WebRenderer::height() const {
    return impl_->h;
}
int WebRenderer::lastPaintCount() const {
    return impl_->paintCount;
}
// Counts the rasters made so far, not those held: dropping one does not lower it.
int WebRenderer::artRasterCount() const {
    return impl_->rasterCount;
}

void WebRenderer::artReady() {
    // Art skipped while decoding left nothing in the cache, so a full redraw is what asks for it
    // again.
    impl_->damage.invalidate();
}

void WebRenderer::artFailed(int index, const std::string& why) {
    // Kept as well as marked, because attach() builds the entries anew and has to apply the
    // failure to them.
    impl_->failures.emplace_back(index, why);
    impl_->markFailed(index, why);
}

}  // namespace qv
