/*
 * Keeps the state of the simulated ads apart from their drawing. The state holds a banner flag and
 * one card text with its end time; an empty text means no card, and a press or update() clears it.
 * The view reads that state at each draw, scales stage units to window pixels and blits labels it
 * keeps between draws. The card is drawn after the banner, over a darkened stage.
 */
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
    // A second ad shown while a card is up replaces its text and starts the time again. A banner
    // has returned above and leaves the card alone.
    cardEnds_ = now + kCardFor;
}

// True just once for a card that runs out: the text is then empty, so the next call returns false.
bool TestAdState::update(Millis now) {
    if (card_.empty() || now < cardEnds_) return false;
    card_.clear();
    return true;
}

bool TestAdState::bannerContains(double x, double y, int stageW, int stageH) const {
    // On a 480 x 800 stage the strip covers x from 80 up to but not including 400, and y from 750
    // up to but not including 800.
    double left = (stageW - kBannerW) / 2;
    return banner_ && x >= left && x < left + kBannerW && y >= stageH - kBannerH && y < stageH;
}

bool TestAdState::press(double x, double y, int stageW, int stageH) {
    // The card is tested first because it covers the banner too. A press on the banner is taken
    // but leaves it showing.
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
        if (l->surface) SDL_FreeSurface(l->surface);
    if (shade_) SDL_FreeSurface(shade_);
}

namespace {

// Draws one line with its middle at height `y`, centred across the width `w`.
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
        // At w = 320 and a text 400 wide, the size is multiplied by 288 / 400 = 0.72. The layout
        // holds its own copy of the font description, so it must be set again, and the text
        // measured again for centring.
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

void TestAdView::make(Label& l, const std::string& text, const std::string& sub, int w, int h) {
    // `sub` is not compared, which works because each label is always made with the same one.
    if (l.surface && l.text == text && l.w == w && l.h == h) return;
    if (l.surface) SDL_FreeSurface(l.surface);
    // The old pointer is dropped at once, so the early returns below leave a null surface, which
    // draw() skips and the next call tries to make again.
    l = {nullptr, text, w, h};
    if (w <= 0 || h <= 0) return;
    l.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!l.surface) return;
    // Opaque, so cairo's premultiplied pixels copy as they are.
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(l.surface->pixels),
                                            CAIRO_FORMAT_ARGB32, w, h, l.surface->pitch);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1.0, 0.84, 0.0);
    cairo_paint(cr);
    // A stroke is centred on its path, so the rectangle is inset by half the line to keep the
    // border whole. A height of 200 gives a line of 8 and an inset of 4.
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
    // Cairo draws straight into the SDL surface's pixels, so it has to finish with them before the
    // surface is blitted or freed.
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    SDL_SetSurfaceBlendMode(l.surface, SDL_BLENDMODE_NONE);
}

void TestAdView::draw(SDL_Surface* dst, const TestAdState& s, const SDL_Rect& stage, int stageW,
                      int stageH, const SDL_Rect& clip) {
    if (!s.banner() && s.card().empty()) return;
    // A 320-unit stage shown 640 pixels wide gives sx = 2, so the banner becomes 640 pixels wide.
    // Each axis has its own scale.
    double sx = double(stage.w) / stageW, sy = double(stage.h) / stageH;
    SDL_SetClipRect(dst, &clip);
    if (s.banner()) {
        int w = int(std::lround(TestAdState::kBannerW * sx));
        int h = int(std::lround(TestAdState::kBannerH * sy));
        make(banner_, "TEST AD", "", w, h);
        SDL_Rect at{stage.x + (stage.w - w) / 2, stage.y + stage.h - h, w, h};
        if (banner_.surface) SDL_BlitSurface(banner_.surface, nullptr, dst, &at);
    }
    if (!s.card().empty()) {
        // One pixel serves every window size, so the shade is made once and kept until the view is
        // destroyed.
        if (!shade_) {
            shade_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
            if (shade_) {
                SDL_FillRect(shade_, nullptr, SDL_MapRGBA(shade_->format, 0, 0, 0, 200));
                SDL_SetSurfaceBlendMode(shade_, SDL_BLENDMODE_BLEND);
            }
        }
        // Stretched onto the clipped part only: SDL clips a scaled blit in source pixels,
        // and one source pixel clipped to a part of the stage shades nothing.
        SDL_Rect part{};
        if (shade_ && SDL_IntersectRect(&stage, &clip, &part))
            SDL_BlitScaled(shade_, nullptr, dst, &part);
        int w = int(std::lround(520 * sx)), h = int(std::lround(200 * sy));
        make(card_, s.card(), "simulated ad \u00b7 click to close", w, h);
        SDL_Rect at{stage.x + (stage.w - w) / 2, stage.y + (stage.h - h) / 2, w, h};
        if (card_.surface) SDL_BlitSurface(card_.surface, nullptr, dst, &at);
    }
    SDL_SetClipRect(dst, nullptr);
}

}  // namespace qv::desktop
