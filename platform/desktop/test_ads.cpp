#include "platform/desktop/test_ads.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace qv::desktop {

void TestAdState::shown(const std::string& kind, Millis now) {
    if (kind == "interstitial")
        card_ = "TEST AD \u2014 interstitial";
    else if (kind == "rewarded")
        card_ = "TEST AD \u2014 rewarded video";
    else
        return;
    cardEnds_ = now + kCardFor;
}

bool TestAdState::update(Millis now) {
    if (card_.empty() || now < cardEnds_) return false;
    card_.clear();
    return true;
}

bool TestAdState::bannerContains(double x, double y, int stageW, int stageH) const {
    double left = (stageW - kBannerW) / 2;
    return banner_ && x >= left && x < left + kBannerW && y >= stageH - kBannerH && y < stageH;
}

bool TestAdState::press(double x, double y, int stageW, int stageH) {
    if (!card_.empty()) {
        card_.clear();
        return true;
    }
    return bannerContains(x, y, stageW, stageH);
}

std::optional<Millis> TestAdState::deadline() const {
    if (card_.empty()) return std::nullopt;
    return cardEnds_;
}

TestAdView::~TestAdView() {
    for (Label* l : {&banner_, &card_})
        if (l->tex) SDL_DestroyTexture(l->tex);
}

namespace {

void centredText(cairo_t* cr, const std::string& text, double size, double y, int w) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), -1);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(layout, &tw, &th);
    // A narrow window shrinks the text rather than cutting it.
    if (tw > w * 0.9) {
        pango_font_description_set_absolute_size(font, size * w * 0.9 / tw * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_get_pixel_size(layout, &tw, &th);
    }
    cairo_move_to(cr, (w - tw) / 2.0, y - th / 2.0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

}  // namespace

void TestAdView::make(SDL_Renderer* r, Label& l, const std::string& text, const std::string& sub,
                      int w, int h) {
    if (l.tex && l.text == text && l.w == w && l.h == h) return;
    if (l.tex) SDL_DestroyTexture(l.tex);
    l = {nullptr, text, w, h};
    if (w <= 0 || h <= 0) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    // Opaque, so cairo's premultiplied pixels blend the same as SDL's straight ones.
    cairo_set_source_rgb(cr, 1.0, 0.84, 0.0);
    cairo_paint(cr);
    double line = std::max(2.0, h / 25.0);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, line);
    cairo_rectangle(cr, line / 2, line / 2, w - line, h - line);
    cairo_stroke(cr);
    if (sub.empty()) {
        centredText(cr, text, h * 0.5, h / 2.0, w);
    } else {
        centredText(cr, text, h * 0.2, h * 0.42, w);
        centredText(cr, sub, h * 0.09, h * 0.75, w);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    l.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (l.tex)
        SDL_UpdateTexture(l.tex, nullptr, cairo_image_surface_get_data(s),
                          cairo_image_surface_get_stride(s));
    cairo_surface_destroy(s);
}

void TestAdView::draw(SDL_Renderer* r, const TestAdState& s, int pixelW, int pixelH, int stageW,
                      int stageH) {
    double sx = double(pixelW) / stageW, sy = double(pixelH) / stageH;
    if (s.banner()) {
        int w = int(std::lround(TestAdState::kBannerW * sx));
        int h = int(std::lround(TestAdState::kBannerH * sy));
        make(r, banner_, "TEST AD", "", w, h);
        SDL_Rect dst{(pixelW - w) / 2, pixelH - h, w, h};
        if (banner_.tex) SDL_RenderCopy(r, banner_.tex, nullptr, &dst);
    }
    if (!s.card().empty()) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 200);
        SDL_RenderFillRect(r, nullptr);
        int w = int(std::lround(520 * sx)), h = int(std::lround(200 * sy));
        make(r, card_, s.card(), "simulated ad \u00b7 click to close", w, h);
        SDL_Rect dst{(pixelW - w) / 2, (pixelH - h) / 2, w, h};
        if (card_.tex) SDL_RenderCopy(r, card_.tex, nullptr, &dst);
    }
}

}  // namespace qv::desktop
