/*
 * Turns raw SDL keys, positions, window events and due times into plain answers for the window
 * loop. StageLayout fits the stage into the surface once, at construction, and its conversions all
 * go through that one viewport, so a resize needs a new layout. Foreground is the only part that
 * remembers earlier events.
 */
#include "platform/desktop/desktop_input.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::desktop {

std::optional<Key> keyFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return Key::Menu;
        case SDLK_F3:
        case SDLK_AC_SEARCH:
            return Key::Search;
        default:
            return std::nullopt;
    }
}

bool togglesFullscreen(SDL_Keycode code, Uint16 mods) {
    return code == SDLK_F11 ||
           ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (mods & KMOD_ALT) != 0);
}

// Sizes below 1 are raised to 1, so no conversion divides by zero. An 800x480 stage on 1920x1080
// pixels gets scale min(2.4, 2.25) = 2.25, hence an 1800x1080 viewport at x 60, y 0.
StageLayout::StageLayout(int windowW, int windowH, int pixelW, int pixelH, int stageW, int stageH)
    : windowW_(std::max(windowW, 1)),
      windowH_(std::max(windowH, 1)),
      pixelW_(std::max(pixelW, 1)),
      pixelH_(std::max(pixelH, 1)),
      stageW_(std::max(stageW, 1)),
      stageH_(std::max(stageH, 1)) {
    // Whole pixels, so the stage image is copied pixel for pixel into the window.
    double scale = std::min(double(pixelW_) / stageW_, double(pixelH_) / stageH_);
    // The lower bound matters for very flat or narrow surfaces, where rounding could give 0 and
    // fromPixel divides by this size.
    int w = std::clamp(int(std::lround(stageW_ * scale)), 1, pixelW_);
    int h = std::clamp(int(std::lround(stageH_ * scale)), 1, pixelH_);
    viewport_ = {(pixelW_ - w) / 2, (pixelH_ - h) / 2, w, h};
}

StagePoint StageLayout::fromPixel(double px, double py) const {
    return {(px - viewport_.x) * stageW_ / viewport_.w, (py - viewport_.y) * stageH_ / viewport_.h};
}

// Window coordinates become surface pixels first, because the two differ on high-DPI displays.
StagePoint StageLayout::fromWindow(double x, double y) const {
    return fromPixel(x * pixelW_ / windowW_, y * pixelH_ / windowH_);
}

StagePoint StageLayout::fromTouch(double nx, double ny) const {
    return fromPixel(nx * pixelW_, ny * pixelH_);
}

StagePoint StageLayout::toWindow(double x, double y) const {
    double px = viewport_.x + x * viewport_.w / stageW_,
           py = viewport_.y + y * viewport_.h / stageH_;
    return {px * windowW_ / pixelW_, py * windowH_ / pixelH_};
}

// The far edges are excluded: x = 800 is off an 800-wide stage.
bool StageLayout::onStage(const StagePoint& p) const {
    return p.x >= 0 && p.y >= 0 && p.x < stageW_ && p.y < stageH_;
}

Foreground::Change Foreground::onWindowEvent(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // Minimising can bring a focus loss as well; whichever comes second finds active_
            // already false and reports nothing.
            if (!active_) return Change::None;
            active_ = false;
            return Change::Deactivated;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            if (active_) return Change::None;
            active_ = true;
            return Change::Activated;
        default:
            return Change::None;
    }
}

int waitTimeout(Millis now, std::optional<Millis> due) {
    if (!due) return -1;
    // Overdue work gives 0, not a negative number, which would mean waiting without limit: now 500
    // and due 480 yield 0.
    Millis left = std::max<Millis>(0, *due - now);
    return int(std::min<Millis>(left, std::numeric_limits<int>::max()));
}

}  // namespace qv::desktop
