#include "platform/render/cairo_renderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/render/blend.h"
#include "platform/render/damage.h"
#include "platform/render/glow.h"
#include "platform/render/paint_walk.h"
#include "platform/render/png_writer.h"
#include "platform/render/raster_cache.h"

namespace qv {

namespace {

// Cached art and shape rasters, in bytes, before the least recently used go.
constexpr size_t kArtBudget = size_t(96) << 20;
// Shape rasters kept at most (texts that change every second make new ones).
constexpr size_t kMaxShapes = 4096;
constexpr size_t kMaxLayouts = 512;
// Beyond this many pixels off the target, a place is left to cairo (and its fixed point).
constexpr double kMaxPlace = 1 << 24;

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

void setColor(cairo_t* cr, unsigned rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                          (rgb & 0xff) / 255.0, alpha);
}

// An image without a single translucent pixel, as one without alpha: drawing it is then a
// plain copy, not a blend, with the same result. It sees the same pixels (their alpha bytes
// are all 0xff already) and keeps the image alive: no second buffer to fill and copy.
cairo_surface_t* opaqueCopy(cairo_surface_t* s) {
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = d + y * stride;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p;
            std::memcpy(&p, row + x * 4, 4);
            if ((p >> 24) != 0xff) return s;
        }
    }
    if (cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w) != stride) return s;
    cairo_surface_t* o = cairo_image_surface_create_for_data(d, CAIRO_FORMAT_RGB24, w, h, stride);
    static const cairo_user_data_key_t kImage{};
    auto release = [](void* image) { cairo_surface_destroy(static_cast<cairo_surface_t*>(image)); };
    if (cairo_surface_status(o) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(o, &kImage, s, release) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(o);
        return s;
    }
    return o;
}

bool opaque(cairo_surface_t* s) {
    return cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
}

struct Raster {
    cairo_surface_t* surface = nullptr;
    double sx = 1, sy = 1;  // the scale it was made at
};

struct DestroyRaster {
    void operator()(Raster& r) const { cairo_surface_destroy(r.surface); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

using ArtRasters = RasterCache<ArtRasterKey, Raster, DestroyRaster, ArtRasterKeyHash>;
// A rounded rectangle or a text, rasterised once for its look and device scale.
using ShapeRasters = RasterCache<std::string, cairo_surface_t*, DestroyRaster>;

struct ArtEntry {
    RsvgHandle* handle = nullptr;
    bool failed = false;
};

struct Layout {
    PangoLayout* layout = nullptr;
    double height = 0;  // logical height in design units
};

// A glowing object's image, glows applied, for the area it was made for: drawn again as it
// is while the object's revision, its matrix and the area stay.
struct FilterLayer {
    std::uint64_t revision = 0;
    Matrix m;
    Box region;
    cairo_surface_t* surface = nullptr;
    size_t bytes = 0;
    std::uint64_t used = 0;
};

// A text's cache keys, built once for each of its looks.
struct TextKeys {
    std::uint64_t revision = 0;
    std::string text;  // what the player reads: the catalogue's text in the language shown
    std::string layout, shape;
};

// Where the painting goes: the target and the device pixel its (0, 0) stands for.
struct Target {
    cairo_t* cr;
    int offX, offY;
    const std::vector<Box>* clip;
    // The target's own pixels, clipped as `cr` is: a raster at a whole-pixel place goes
    // there straight through pixman, without cairo's set-up for every paint.
    pixman_image_t* pixels = nullptr;
    cairo_surface_t* surface = nullptr;
    // The boxes of `surface` those pixels are clipped to (none overlapping), or null for all.
    const std::vector<Box>* pixelClip = nullptr;
    Matrix place(const Matrix& m) const { return translation(-offX, -offY) * m; }
};

pixman_format_code_t pixmanFormat(cairo_surface_t* s) {
    return cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? PIXMAN_x8r8g8b8
                                                                   : PIXMAN_a8r8g8b8;
}

pixman_image_t* wrapPixels(cairo_surface_t* s) {
    return pixman_image_create_bits(
        pixmanFormat(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s)),
        cairo_image_surface_get_stride(s));
}

// A raster's pixels as pixman sees them, made once and let go with the raster.
const cairo_user_data_key_t kPixelsKey{};

pixman_image_t* rasterPixels(cairo_surface_t* s) {
    auto* img = static_cast<pixman_image_t*>(cairo_surface_get_user_data(s, &kPixelsKey));
    if (img) return img;
    img = wrapPixels(s);
    if (img && cairo_surface_set_user_data(s, &kPixelsKey, img, [](void* p) {
                   pixman_image_unref(static_cast<pixman_image_t*>(p));
               }) != CAIRO_STATUS_SUCCESS) {
        pixman_image_unref(img);
        img = nullptr;
    }
    return img;
}

// Draws `src` with its top left pixel at (x, y) of the target, OVER, as cairo_paint with
// that surface as source at a whole-pixel offset does: cairo's image compositor makes the
// same pixman call, so the pixels are the same. False when cairo must do it (the target
// is redirected into a group, or the raster cannot be wrapped).
bool blit(const Target& t, cairo_surface_t* src, int x, int y) {
    if (!t.pixels || cairo_get_group_target(t.cr) != t.surface) return false;
    if (cairo_image_surface_get_format(src) == CAIRO_FORMAT_ARGB32 && blendOverAvailable()) {
        // The same arithmetic as pixman's, eight pixels a step and without its set-up.
        const int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
        const int ss = cairo_image_surface_get_stride(src);
        const unsigned char* sp = cairo_image_surface_get_data(src);
        const int ds = cairo_image_surface_get_stride(t.surface);
        unsigned char* dp = cairo_image_surface_get_data(t.surface);
        const Box whole{0, 0, cairo_image_surface_get_width(t.surface),
                        cairo_image_surface_get_height(t.surface)};
        const Box area = Box{x, y, x + sw, y + sh}.intersected(whole);
        auto blend = [&](const Box& clip) {
            const Box c = area.intersected(clip);
            if (c.empty()) return;
            blendOver(reinterpret_cast<const std::uint32_t*>(sp + std::ptrdiff_t(c.y0 - y) * ss +
                                                             std::ptrdiff_t(c.x0 - x) * 4),
                      ss,
                      reinterpret_cast<std::uint32_t*>(dp + std::ptrdiff_t(c.y0) * ds +
                                                       std::ptrdiff_t(c.x0) * 4),
                      ds, c.x1 - c.x0, c.y1 - c.y0);
        };
        if (!t.pixelClip)
            blend(whole);
        else
            for (const Box& b : *t.pixelClip) blend(b);
        return true;
    }
    pixman_image_t* img = rasterPixels(src);
    if (!img) return false;
    pixman_op_t op =
        cairo_image_surface_get_format(src) == CAIRO_FORMAT_RGB24 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    pixman_image_composite32(op, img, nullptr, t.pixels, 0, 0, 0, 0, x, y,
                             cairo_image_surface_get_width(src),
                             cairo_image_surface_get_height(src));
    return true;
}

// The target's pixels, clipped to `clip` (none: the whole image), or null.
pixman_image_t* targetPixels(cairo_surface_t* s, const std::vector<Box>* clip) {
    pixman_image_t* img = wrapPixels(s);
    if (!img || !clip) return img;
    // A clip over the whole image is no clip: pixman then skips a region per paint.
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    for (const Box& b : *clip)
        if (b.x0 <= 0 && b.y0 <= 0 && b.x1 >= w && b.y1 >= h) return img;
    std::vector<pixman_box32_t> boxes;
    for (const Box& b : *clip) boxes.push_back({b.x0, b.y0, b.x1, b.y1});
    pixman_region32_t region;
    pixman_region32_init_rects(&region, boxes.data(), int(boxes.size()));
    bool ok = pixman_image_set_clip_region32(img, &region);
    pixman_region32_fini(&region);
    if (!ok) {
        pixman_image_unref(img);
        return nullptr;
    }
    return img;
}

}  // namespace

namespace {

// Laid out once in design units with unhinted metrics and unrounded positions, and never
// again for the device: lines break the same at every window size.
PangoContext* newTextContext() {
    PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(c, fo);
    cairo_font_options_destroy(fo);
    pango_context_set_round_glyph_positions(c, FALSE);
    return c;
}

PangoLayout* newTextLayout(PangoContext* c, const TextStyle& s, const std::string& text,
                           PangoWrapMode wrap) {
    PangoLayout* pl = pango_layout_new(c);
    PangoFontDescription* fd = pango_font_description_from_string(s.font.c_str());
    pango_font_description_set_absolute_size(fd, std::max(1.0, s.size) * PANGO_SCALE);
    pango_font_description_set_weight(fd, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(pl, fd);
    pango_font_description_free(fd);
    pango_layout_set_width(pl, static_cast<int>(s.width * PANGO_SCALE));
    pango_layout_set_wrap(pl, wrap);
    pango_layout_set_alignment(pl, s.align == "center"  ? PANGO_ALIGN_CENTER
                                   : s.align == "right" ? PANGO_ALIGN_RIGHT
                                                        : PANGO_ALIGN_LEFT);
    pango_layout_set_text(pl, text.c_str(), -1);
    return pl;
}

// A text too long for its field (a translation) is set smaller, down to 70 % of its size
// but never below 12 units, until no word is broken and its lines fit the box's height.
// The browser's renderer follows the same rule (gfx.js). Returns the size chosen.
double fittedSize(PangoContext* c, const TextStyle& s, const std::string& text) {
    const double floor = std::min(s.size, std::max(12.0, s.size * 0.7));
    TextStyle t = s;
    for (;;) {
        PangoLayout* pl = newTextLayout(c, t, text, PANGO_WRAP_WORD);
        PangoRectangle ink, logical;
        pango_layout_get_extents(pl, &ink, &logical);
        // One line always fits the height: its line box may be a little taller than the
        // field, its ink is not.
        bool fits = double(logical.width) / PANGO_SCALE <= s.width + 0.01 &&
                    (pango_layout_get_line_count(pl) == 1 ||
                     double(logical.height) / PANGO_SCALE <= s.height + 0.01);
        g_object_unref(pl);
        if (fits || t.size <= floor) return t.size;
        t.size = std::max(floor, t.size * 0.92);
    }
}

}  // namespace

struct CairoRenderer::Impl {
    int w = 0, h = 0;
    cairo_surface_t* surface = nullptr;
    DamageTracker damage;
    int paintCount = 0;
    int rasterCount = 0;
    std::uint64_t serial = 0;
    double sx = 1, sy = 1;          // stage -> device pixels
    std::string shapeKey, rectKey;  // scratch for cache keys, kept for their capacity
    Runtime* rt = nullptr;
    const Library* library = nullptr;
    std::unordered_map<const ArtDef*, ArtEntry> arts;
    // Art and shape rasters share one budget.
    ArtRasters rasters;
    ShapeRasters shapes;
    std::unordered_map<std::string, Layout> layouts;
    std::unordered_map<const DisplayObject*, FilterLayer> filterLayers;
    size_t filterBytes = 0;
    std::unordered_map<const DisplayObject*, TextKeys> textKeys;
    PangoContext* textContext = nullptr;
    std::vector<NodeInfo> nodes;
    MeasureIndex index;
    // Paint-order entries before this one lie under an opaque object covering all that is
    // redrawn: they are not painted.
    size_t hiddenBefore = 0;
    // The last frame as drawn, before a front end writes over it: a full redraw is this
    // copied back, with what changed since drawn over it. Kept from the second full redraw
    // on (a window that redraws only damage never needs it); valid while every damage taken
    // from the runtime since it was drawn was this renderer's own. While nothing but this
    // renderer has written to `surface` (no one asked for its pixels to write), the frame
    // is `surface` itself: `composed` is filled only when they are asked for, so a full
    // redraw copies nothing either way.
    cairo_surface_t* composed = nullptr;
    bool composedValid = false;
    bool keptInSurface = false;
    bool keepFrame = false;
    std::uint64_t takesSeen = 0;
    int fullRedraws = 0;

    Impl(int pw, int ph) { allocate(pw, ph); }
    ~Impl() {
        dropComposed();
        dropCaches();
        if (textContext) g_object_unref(textContext);
        cairo_surface_destroy(surface);
    }

    void allocate(int pw, int ph) {
        w = std::max(1, pw);
        h = std::max(1, ph);
        if (surface) cairo_surface_destroy(surface);
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        dropComposed();
        damage.resize(w, h);
    }

    void dropComposed() {
        if (composed) cairo_surface_destroy(composed);
        composed = nullptr;
        composedValid = keptInSurface = false;
    }

    // Copies box `b` of one ARGB32 image of this size into the other.
    void copyBox(cairo_surface_t* from, cairo_surface_t* to, const Box& b) const {
        cairo_surface_flush(from);
        const int stride = cairo_image_surface_get_stride(from);
        const unsigned char* src = cairo_image_surface_get_data(from);
        unsigned char* dst = cairo_image_surface_get_data(to);
        Box c = b.intersected({0, 0, w, h});
        if (c.empty()) return;
        for (int y = c.y0; y < c.y1; ++y)
            std::memcpy(dst + std::ptrdiff_t(y) * stride + c.x0 * 4,
                        src + std::ptrdiff_t(y) * stride + c.x0 * 4, size_t(c.x1 - c.x0) * 4);
        cairo_surface_mark_dirty(to);
    }

    void renderAll(Runtime& r);
    void keepOutOfSurface();

    void dropCaches() {
        rasters.clear();
        for (auto& [def, e] : arts)
            if (e.handle) g_object_unref(e.handle);
        arts.clear();
        shapes.clear();
        dropFilterLayers();
        textKeys.clear();
        dropLayouts();
    }

    void dropFilterLayers() {
        for (auto& [o, l] : filterLayers) cairo_surface_destroy(l.surface);
        filterLayers.clear();
        filterBytes = 0;
    }

    // Layers not drawn by this render go; they are made again when next wanted.
    void evictFilterLayers() {
        for (auto it = filterLayers.begin(); it != filterLayers.end();) {
            if (it->second.used == serial) {
                ++it;
                continue;
            }
            filterBytes -= it->second.bytes;
            cairo_surface_destroy(it->second.surface);
            it = filterLayers.erase(it);
        }
    }

    void dropLayouts() {
        for (auto& [key, l] : layouts) g_object_unref(l.layout);
        layouts.clear();
    }

    // Caches hold pointers into the library: a different one starts them afresh.
    void attach(Runtime& r) {
        if (rt != &r || r.damageTakes() != takesSeen) composedValid = keptInSurface = false;
        rt = &r;
        if (library != &r.library()) {
            dropCaches();
            library = &r.library();
            damage.invalidate();
            composedValid = keptInSurface = false;
        }
        sx = damage.scaleX(r);
        sy = damage.scaleY(r);
    }

    std::vector<PixelRect> draw(std::vector<Box> clip);
    // Under the cover: a whole subtree, or a leaf (its ancestors are drawn for the cover).
    bool hidden(size_t at, size_t end, const DisplayObject& o) const {
        return end <= hiddenBefore || (at < hiddenBefore && o.type() != DisplayObject::Type::Clip);
    }
    void paintLayered(const Target& t, const DisplayObject& o, size_t& idx, const NodeInfo& n);
    void paintFiltered(const Target& t, const DisplayObject& o, size_t& idx, const NodeInfo& n);
    void paintArt(const Target& t, const ArtNode& a, const Matrix& m);
    struct ArtPlace placeArt(const Target& t, const ArtNode& a, const Matrix& m);
    bool covers(const Target& t, const DisplayObject& o, size_t at, const Box& need, size_t& cover);
    void paintRect(const Target& t, const RectNode& r, const Matrix& m);
    void paintText(const Target& t, const TextField& f, const Matrix& m);
    template <class Draw>
    bool paintShape(const Target& t, const Matrix& m, const std::string& key, double w, double h,
                    const Draw& draw);
    const Raster* raster(const ArtDef& def, double scaleX, double scaleY);
    void evictArt();
    static std::string layoutKey(const TextStyle& s, const std::string& text);
    Layout& layout(const TextStyle& s, const std::string& text, const std::string& key);
};

// ---------------------------------------------------------------- painting

std::vector<PixelRect> CairoRenderer::Impl::draw(std::vector<Box> clip) {
    ++serial;
    paintCount = 0;
    cairo_surface_mark_dirty(surface);
    cairo_t* cr = cairo_create(surface);
    for (const Box& b : clip) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    cairo_clip(cr);

    const Clip& root = rt->root();
    measureTree(root, scaling(sx, sy), sx, sy, nodes, &index);
    Target t{cr, 0, 0, &clip, targetPixels(surface, &clip), surface};
    if (!(clip.size() == 1 && clip[0].x0 <= 0 && clip[0].y0 <= 0 && clip[0].x1 >= w &&
          clip[0].y1 >= h))
        t.pixelClip = &clip;
    Box need;
    for (const Box& b : clip) need = need.united(b);
    hiddenBefore = 0;
    size_t cover = 0;
    if (!covers(t, root, 0, need, cover)) {
        // Nothing covers it all: the stage starts black.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
        hiddenBefore = cover;
    }
    size_t idx = 0;
    paintSubtree(*this, t, root, idx);
    if (t.pixels) pixman_image_unref(t.pixels);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    evictArt();
    evictFilterLayers();
    if (textKeys.size() > 2 * kMaxLayouts) textKeys.clear();
    takesSeen = rt->damageTakes();
    if (keepFrame) {
        bool whole = clip.size() == 1 && clip[0].x0 <= 0 && clip[0].y0 <= 0 && clip[0].x1 >= w &&
                     clip[0].y1 >= h;
        if (whole)
            composedValid = keptInSurface = true;
        else if (composedValid && !keptInSurface)
            for (const Box& b : clip) copyBox(surface, composed, b);
    }
    return pixelRects(clip);
}

// The kept frame out of `surface` before someone else writes there.
void CairoRenderer::Impl::keepOutOfSurface() {
    if (!composedValid || !keptInSurface) return;
    keptInSurface = false;
    if (!composed) composed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(composed) != CAIRO_STATUS_SUCCESS) {
        dropComposed();
        return;
    }
    copyBox(surface, composed, {0, 0, w, h});
}

void CairoRenderer::Impl::renderAll(Runtime& r) {
    attach(r);
    if (composedValid) {
        // The same pixels as drawing everything: the last frame, then what changed since.
        std::vector<Box> boxes = damage.take(r);
        if (!keptInSurface) {
            copyBox(composed, surface, {0, 0, w, h});
            keptInSurface = true;
        }
        paintCount = 0;
        takesSeen = r.damageTakes();
        if (!boxes.empty()) draw(std::move(boxes));
        return;
    }
    if (++fullRedraws >= 2) keepFrame = true;
    draw({damage.takeAll(r)});
}

// Alpha alone composites a group; glows need the pixels of their own image.
void CairoRenderer::Impl::paintLayered(const Target& t, const DisplayObject& o, size_t& idx,
                                       const NodeInfo& n) {
    if (!o.filters().empty()) {
        paintFiltered(t, o, idx, n);
        return;
    }
    cairo_push_group(t.cr);
    paintObject(*this, t, o, idx, n.m);
    cairo_pop_group_to_source(t.cr);
    cairo_identity_matrix(t.cr);
    cairo_paint_with_alpha(t.cr, o.alpha());
}

// The subtree goes to its own image, big enough for the blur to see past the clip; the
// glows work on its pixels and the result is composited with the object's alpha.
void CairoRenderer::Impl::paintFiltered(const Target& t, const DisplayObject& o, size_t& idx,
                                        const NodeInfo& n) {
    int mx = glowReach(o, false, false, sx, sy), my = glowReach(o, false, true, sx, sy);
    Box reach;
    for (const Box& c : *t.clip) reach = reach.united(c.grown(mx, my));
    Box region = n.bounds.intersected(reach);
    if (region.empty()) return;
    int rw = region.x1 - region.x0, rh = region.y1 - region.y0;
    FilterLayer& layer = filterLayers[&o];
    cairo_surface_t* img = layer.surface;
    if (img && layer.revision == o.revision() && layer.m == n.m && layer.region == region) {
        ++paintCount;  // the object, its layer standing for its subtree
    } else {
        if (img) {
            filterBytes -= layer.bytes;
            cairo_surface_destroy(img);
        }
        img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rw, rh);
        cairo_t* cr = cairo_create(img);
        std::vector<Box> all{region};
        Target inner{cr, region.x0, region.y0, &all, targetPixels(img, nullptr), img};
        paintObject(*this, inner, o, idx, n.m);
        if (inner.pixels) pixman_image_unref(inner.pixels);
        cairo_destroy(cr);
        cairo_surface_flush(img);
        unsigned char* data = cairo_image_surface_get_data(img);
        int stride = cairo_image_surface_get_stride(img);
        for (const GlowFilter& g : o.filters())
            glow::apply(data, rw, rh, stride, g, glow::radiusFor(g.blurX, sx),
                        glow::radiusFor(g.blurY, sy));
        cairo_surface_mark_dirty(img);
        layer = {o.revision(), n.m, region, img, size_t(stride) * size_t(rh), 0};
        filterBytes += layer.bytes;
    }
    layer.used = serial;
    if (o.alpha() >= 1 && blit(t, img, region.x0 - t.offX, region.y0 - t.offY)) return;
    cairo_identity_matrix(t.cr);
    cairo_set_source_surface(t.cr, img, region.x0 - t.offX, region.y0 - t.offY);
    if (o.alpha() < 1)
        cairo_paint_with_alpha(t.cr, o.alpha());
    else
        cairo_paint(t.cr);
}

// Where an art's raster lands: pixel for pixel at a whole-pixel place, or under a matrix.
struct ArtPlace {
    const Raster* raster = nullptr;
    bool exact = false;
    int x = 0, y = 0;  // exact: the raster's top left pixel
    Matrix d;          // otherwise: raster pixels -> target pixels
};

ArtPlace CairoRenderer::Impl::placeArt(const Target& t, const ArtNode& a, const Matrix& m) {
    ArtPlace p;
    const ArtDef* def = a.def();
    if (!def) return p;
    // The raster is made at the scale the art really has on the device.
    double scaleX = std::hypot(m.a, m.b), scaleY = std::hypot(m.c, m.d);
    p.raster = raster(*def, scaleX, scaleY);
    if (!p.raster) return p;
    p.d = t.place(m) * translation(-def->originX, -def->originY) *
          scaling(1 / p.raster->sx, 1 / p.raster->sy);
    int pw = cairo_image_surface_get_width(p.raster->surface);
    int ph = cairo_image_surface_get_height(p.raster->surface);
    constexpr double eps = 1e-9;
    const Matrix& d = p.d;
    if (std::fabs(d.b) < eps && std::fabs(d.c) < eps && std::fabs(d.a - 1) * pw < 0.5 &&
        std::fabs(d.d - 1) * ph < 0.5) {
        // Pixel for pixel: snapped to whole pixels so it stays sharp.
        p.exact = true;
        p.x = int(std::round(d.tx));
        p.y = int(std::round(d.ty));
    }
    return p;
}

void CairoRenderer::Impl::paintArt(const Target& t, const ArtNode& a, const Matrix& m) {
    ArtPlace p = placeArt(t, a, m);
    if (!p.raster) return;
    cairo_pattern_t* src;
    if (p.exact && blit(t, p.raster->surface, p.x, p.y)) return;
    if (p.exact) {
        cairo_identity_matrix(t.cr);
        cairo_set_source_surface(t.cr, p.raster->surface, p.x, p.y);
        src = cairo_get_source(t.cr);
        cairo_pattern_set_filter(src, CAIRO_FILTER_NEAREST);
    } else {
        setMatrix(t.cr, p.d);
        cairo_set_source_surface(t.cr, p.raster->surface, 0, 0);
        src = cairo_get_source(t.cr);
        cairo_pattern_set_filter(src, CAIRO_FILTER_GOOD);
    }
    cairo_paint(t.cr);
}

// Whether `o` (measured at `at`), drawn on its own, paints every pixel of `need` opaquely;
// `cover` is then the topmost object inside it that does.
bool CairoRenderer::Impl::covers(const Target& t, const DisplayObject& o, size_t at,
                                 const Box& need, size_t& cover) {
    const NodeInfo& n = nodes[at];
    auto inside = [&need](const Box& b) {
        return b.x0 <= need.x0 && b.y0 <= need.y0 && b.x1 >= need.x1 && b.y1 >= need.y1;
    };
    if (!inside(n.bounds) || o.alpha() < 1 || !o.filters().empty()) return false;
    if (o.type() == DisplayObject::Type::Art) {
        ArtPlace p = placeArt(t, static_cast<const ArtNode&>(o), n.m);
        if (!p.raster || !p.exact || !opaque(p.raster->surface)) return false;
        Box b{p.x, p.y, p.x + cairo_image_surface_get_width(p.raster->surface),
              p.y + cairo_image_surface_get_height(p.raster->surface)};
        if (!inside(b)) return false;
        cover = at;
        return true;
    }
    if (o.type() != DisplayObject::Type::Clip) return false;
    // The topmost child first. A child that covers `need` holds its top left pixel: with a
    // grid, only those that may are looked at.
    if (const ChildGrid* g = index.find(n)) {
        std::vector<std::uint32_t> kids;
        g->at(need.x0, need.y0, kids);
        std::sort(kids.begin(), kids.end());
        kids.erase(std::unique(kids.begin(), kids.end()), kids.end());
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (covers(t, *g->kids[*it], at + g->offset[*it], need, cover)) return true;
        return false;
    }
    std::vector<std::pair<const DisplayObject*, size_t>> kids;
    size_t idx = at + 1;
    for (const auto& c : static_cast<const Clip&>(o).children()) {
        if (!drawn(*c)) continue;
        kids.emplace_back(c.get(), idx);
        idx += size_t(nodes[idx].size);
    }
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (covers(t, *it->first, it->second, need, cover)) return true;
    return false;
}

namespace {

// Cache keys as the bytes of the numbers that make the look: exact, and cheap to build.
template <class... D>
void appendKey(std::string& key, D... values) {
    for (double v : {double(values)...}) key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

// Paints a shape of w x h units drawn by `draw` from its raster, made on first use for
// `key` at the device scale of `m` and copied pixel for pixel at its place snapped to
// whole pixels, as art is. False when `m` turns, flips or skews it, or the raster would be
// too big: the caller draws it directly then.
template <class Draw>
bool CairoRenderer::Impl::paintShape(const Target& t, const Matrix& m, const std::string& key,
                                     double w, double h, const Draw& draw) {
    Matrix d = t.place(m);
    if (d.b != 0 || d.c != 0 || d.a <= 0 || d.d <= 0) return false;
    long qx = quantisedScale(d.a), qy = quantisedScale(d.d);
    double rsx = double(qx) * kScaleStep, rsy = double(qy) * kScaleStep;
    // A pixel of margin all round for the anti-aliased edges.
    int pw = int(std::ceil(w * rsx - 1e-9)) + 2, ph = int(std::ceil(h * rsy - 1e-9)) + 2;
    if (qx <= 0 || qy <= 0 || pw > kMaxRasterSide || ph > kMaxRasterSide) return false;
    // Built in a kept string: a paint from the cache allocates nothing.
    shapeKey.assign(key);
    appendKey(shapeKey, double(qx), double(qy));
    cairo_surface_t** kept = shapes.find(shapeKey, serial);
    if (!kept) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        cairo_t* cr = cairo_create(s);
        cairo_translate(cr, 1, 1);
        cairo_scale(cr, rsx, rsy);
        draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        size_t bytes = size_t(cairo_image_surface_get_stride(s)) * size_t(ph);
        kept = &shapes.add(shapeKey, s, bytes, serial);
    }
    if (std::fabs(d.tx) < kMaxPlace && std::fabs(d.ty) < kMaxPlace &&
        blit(t, *kept, int(std::round(d.tx)) - 1, int(std::round(d.ty)) - 1))
        return true;
    cairo_identity_matrix(t.cr);
    cairo_set_source_surface(t.cr, *kept, std::round(d.tx) - 1, std::round(d.ty) - 1);
    cairo_pattern_set_filter(cairo_get_source(t.cr), CAIRO_FILTER_NEAREST);
    cairo_paint(t.cr);
    return true;
}

void CairoRenderer::Impl::paintRect(const Target& t, const RectNode& n, const Matrix& m) {
    if (n.fillAlpha() <= 0 || n.width() <= 0 || n.height() <= 0) return;
    double w = n.width(), h = n.height();
    double r = std::min({n.radius(), w / 2, h / 2});
    double alpha = std::min(1.0, n.fillAlpha());
    auto fill = [&](cairo_t* cr) {
        cairo_new_path(cr);
        if (r > 0) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
            cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
            cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
        } else {
            cairo_rectangle(cr, 0, 0, w, h);
        }
        setColor(cr, n.fill(), alpha);
        cairo_fill(cr);
    };
    // Square corners fill as fast as a copy; round ones cost a path, so they are kept.
    if (r > 0) {
        rectKey.assign("r");
        appendKey(rectKey, w, h, r, double(n.fill() & 0xffffffu), alpha);
        if (paintShape(t, m, rectKey, w, h, fill)) return;
    }
    setMatrix(t.cr, t.place(m));
    fill(t.cr);
}

// Text is centred vertically in its box; text taller than the box starts at the top. It
// never paints outside the box, which is what its bounds promise.
void CairoRenderer::Impl::paintText(const Target& t, const TextField& f, const Matrix& m) {
    const TextStyle& s = f.style();
    if (s.text.empty() || s.width <= 0 || s.height <= 0) return;
    TextKeys& keys = textKeys[&f];
    // A change of language draws the field again, which moves its revision on.
    if (keys.revision != f.revision() || keys.layout.empty()) {
        keys.revision = f.revision();
        keys.text = f.shown();
        keys.layout = layoutKey(s, keys.text);
        keys.shape = "t";
        appendKey(keys.shape, s.size, s.width, s.height, double(s.color), double(s.bold));
        keys.shape += s.font + '\x1f' + s.align + '\x1f' + keys.text;
    }
    if (keys.text.empty()) return;
    Layout& l = layout(s, keys.text, keys.layout);
    auto show = [&](cairo_t* cr) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, s.width, s.height);
        cairo_clip(cr);
        double top = l.height <= s.height ? (s.height - l.height) / 2 : 0;
        cairo_move_to(cr, 0, top);
        setColor(cr, s.color, 1);
        pango_cairo_show_layout(cr, l.layout);
        cairo_restore(cr);
    };
    if (paintShape(t, m, keys.shape, s.width, s.height, show)) return;
    setMatrix(t.cr, t.place(m));
    show(t.cr);
}

std::string CairoRenderer::Impl::layoutKey(const TextStyle& s, const std::string& text) {
    return s.font + '\x1f' + std::to_string(s.size) + '\x1f' + (s.bold ? "b" : "") + '\x1f' +
           s.align + '\x1f' + std::to_string(s.width) + '\x1f' + text;
}

Layout& CairoRenderer::Impl::layout(const TextStyle& s, const std::string& text,
                                    const std::string& key) {
    auto it = layouts.find(key);
    if (it != layouts.end()) return it->second;
    if (layouts.size() >= kMaxLayouts) dropLayouts();

    if (!textContext) textContext = newTextContext();
    TextStyle fitted = s;
    fitted.size = fittedSize(textContext, s, text);
    PangoLayout* pl = newTextLayout(textContext, fitted, text, PANGO_WRAP_WORD_CHAR);
    int lw = 0, lh = 0;
    pango_layout_get_size(pl, &lw, &lh);
    return layouts[key] = {pl, double(lh) / PANGO_SCALE};
}

// ---------------------------------------------------------------- art cache

const Raster* CairoRenderer::Impl::raster(const ArtDef& def, double scaleX, double scaleY) {
    ArtEntry& e = arts[&def];
    if (e.failed) return nullptr;
    if (!e.handle) {
        GError* err = nullptr;
        e.handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(def.svg.data()),
                                             def.svg.size(), &err);
        if (!e.handle) {
            e.failed = true;
            rt->fault("art '" + def.name +
                      "' cannot be drawn: " + (err ? err->message : "unreadable SVG"));
            if (err) g_error_free(err);
            return nullptr;
        }
    }
    ArtRasterKey key{&def, quantisedScale(scaleX), quantisedScale(scaleY)};
    if (const Raster* kept = rasters.find(key, serial)) return kept;
    RasterSize size = rasterSize(def.width, def.height, key.qx, key.qy);
    if (size.pw <= 0 || size.ph <= 0) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.pw, size.ph);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, size.sx, size.sy);
    RsvgRectangle viewport{0, 0, def.width, def.height};
    GError* err = nullptr;
    if (!rsvg_handle_render_document(e.handle, cr, &viewport, &err)) {
        rt->fault("art '" + def.name +
                  "' cannot be drawn: " + (err ? err->message : "render failed"));
        if (err) g_error_free(err);
        e.failed = true;
    }
    cairo_destroy(cr);
    if (e.failed) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    s = opaqueCopy(s);
    size_t bytes = size_t(cairo_image_surface_get_stride(s)) * size_t(size.ph);
    ++rasterCount;
    return &rasters.add(key, {s, size.sx, size.sy}, bytes, serial);
}

// Keeps the caches in budget, never dropping what this render used: the least recently
// used of the art and shape rasters goes first.
void CairoRenderer::Impl::evictArt() {
    for (;;) {
        bool over = rasters.bytes() + shapes.bytes() > kArtBudget;
        if (!over && shapes.size() <= kMaxShapes) return;
        const auto* art = over ? rasters.oldestBefore(serial) : nullptr;
        const auto* shape = shapes.oldestBefore(serial);
        if (shape && (!art || shape->used <= art->used))
            shapes.dropOldest();
        else if (art)
            rasters.dropOldest();
        else
            return;
    }
}

// ---------------------------------------------------------------- Renderer

CairoRenderer::CairoRenderer(int pixelWidth, int pixelHeight)
    : impl_(std::make_unique<Impl>(pixelWidth, pixelHeight)) {}

CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::resize(int pixelWidth, int pixelHeight) {
    impl_->allocate(pixelWidth, pixelHeight);
}

std::vector<PixelRect> CairoRenderer::render(Runtime& rt) {
    return renderDamage(*impl_, rt);
}

void CairoRenderer::renderAll(Runtime& rt) {
    impl_->renderAll(rt);
}

const unsigned char* CairoRenderer::pixels() const {
    return cairo_image_surface_get_data(impl_->surface);
}

unsigned char* CairoRenderer::pixels() {
    impl_->keepOutOfSurface();
    cairo_surface_flush(impl_->surface);
    return cairo_image_surface_get_data(impl_->surface);
}

int CairoRenderer::stride() const {
    return cairo_image_surface_get_stride(impl_->surface);
}
int CairoRenderer::width() const {
    return impl_->w;
}
int CairoRenderer::height() const {
    return impl_->h;
}

bool CairoRenderer::writePng(const std::string& path) const {
    cairo_surface_flush(impl_->surface);
    return writeFastPng(path, cairo_image_surface_get_data(impl_->surface), impl_->w, impl_->h,
                        cairo_image_surface_get_stride(impl_->surface));
}

int CairoRenderer::lastPaintCount() const {
    return impl_->paintCount;
}

int CairoRenderer::artRasterCount() const {
    return impl_->rasterCount;
}

TextInk measureText(const TextStyle& style, const std::string& text) {
    TextInk out;
    PangoContext* c = newTextContext();
    TextStyle fitted = style;
    fitted.size = out.size = fittedSize(c, style, text);
    PangoLayout* pl = newTextLayout(c, fitted, text, PANGO_WRAP_WORD_CHAR);
    PangoRectangle ink, logical;
    pango_layout_get_extents(pl, &ink, &logical);
    out.x = double(ink.x) / PANGO_SCALE;
    out.y = double(ink.y) / PANGO_SCALE;
    out.width = double(ink.width) / PANGO_SCALE;
    out.height = double(ink.height) / PANGO_SCALE;
    out.lines = double(logical.height) / PANGO_SCALE;
    out.missingGlyphs = pango_layout_get_unknown_glyphs_count(pl);
    // Broken only at spaces, a word too wide for the box shows as a line wider than it.
    PangoLayout* words = newTextLayout(c, fitted, text, PANGO_WRAP_WORD);
    pango_layout_get_extents(words, &ink, &logical);
    out.brokeWord = double(logical.width) / PANGO_SCALE > style.width + 0.01;
    g_object_unref(words);
    g_object_unref(pl);
    g_object_unref(c);
    return out;
}

}  // namespace qv
