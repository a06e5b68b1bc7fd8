// How the simulated (test) ads look in the window: a marked strip at the bottom centre
// while a banner shows, and a short full-window card when an interstitial or rewarded
// video is shown. The simulated network closes its full-window ads at once; the card is
// only there so a person sees that one was shown.
#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <string>

#include "runtime/clock.h"

namespace qv::desktop {

class TestAdState {
  public:
    static constexpr Millis kCardFor = 1500;
    // The banner strip in stage units, bottom centre (the common 320 x 50 banner).
    static constexpr double kBannerW = 320, kBannerH = 50;

    void bannerVisible(bool on) { banner_ = on; }
    // An ad of this kind ("banner", "interstitial", "rewarded") was shown at `now`.
    void shown(const std::string& kind, Millis now);
    // Ends a card whose time is up; true if what is drawn changed.
    bool update(Millis now);
    // A press at a stage point. A card takes every press and closes; the banner takes the
    // presses on it. True when the press is taken (the game does not see it).
    bool press(double x, double y, int stageW, int stageH);

    bool banner() const { return banner_; }
    bool bannerContains(double x, double y, int stageW, int stageH) const;
    // The card's text, empty when none shows.
    const std::string& card() const { return card_; }
    // When the card closes by itself, if one shows.
    std::optional<Millis> deadline() const;

  private:
    bool banner_ = false;
    std::string card_;
    Millis cardEnds_ = 0;
};

// Draws the state over the stage into the window's surface with labels made by cairo and
// pango, remade only when their pixel size changes.
class TestAdView {
  public:
    TestAdView() = default;
    ~TestAdView();
    TestAdView(const TestAdView&) = delete;
    TestAdView& operator=(const TestAdView&) = delete;

    // Draws over `stage` (the stage's pixels in `dst`), touching only `clip`.
    void draw(SDL_Surface* dst, const TestAdState& s, const SDL_Rect& stage, int stageW, int stageH,
              const SDL_Rect& clip);

  private:
    struct Label {
        SDL_Surface* surface = nullptr;
        std::string text;
        int w = 0, h = 0;
    };
    void make(Label& l, const std::string& text, const std::string& sub, int w, int h);
    Label banner_, card_;
    SDL_Surface* shade_ = nullptr;  // one translucent pixel, stretched over the stage
};

}  // namespace qv::desktop
