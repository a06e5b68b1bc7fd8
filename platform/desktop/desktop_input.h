// The small decisions of the desktop loop, kept free of the window so they can be checked
// alone: which key is which, where a point lands on the stage, when the app counts as in
// the foreground, and how long the loop may sleep.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "runtime/clock.h"
#include "runtime/services.h"

namespace qv::desktop {

// The runtime key a pressed key stands for, if any.
std::optional<Key> keyFor(SDL_Keycode code);

struct StagePoint {
    double x = 0, y = 0;
};

// Whether a key press toggles fullscreen: F11, or Enter with Alt held.
bool togglesFullscreen(SDL_Keycode code, Uint16 mods);

// Where the stage stands in the window: the largest rectangle of its aspect ratio that
// fits, centred, with bars on the other two sides. Drawing and pointer input both go
// through it.
class StageLayout {
  public:
    // `windowW` x `windowH`: SDL's window coordinates (those of mouse events);
    // `pixelW` x `pixelH`: the pixels of the window's surface.
    StageLayout(int windowW, int windowH, int pixelW, int pixelH, int stageW, int stageH);
    // The stage's rectangle in pixels.
    const SDL_Rect& viewport() const { return viewport_; }
    // A point in window coordinates, on the stage (outside 0..stage size in the bars).
    StagePoint fromWindow(double x, double y) const;
    // A touch point as SDL gives it: 0..1 across the window.
    StagePoint fromTouch(double nx, double ny) const;
    // The other way: where a stage point lies in window coordinates.
    StagePoint toWindow(double x, double y) const;
    bool onStage(const StagePoint& p) const;

  private:
    StagePoint fromPixel(double px, double py) const;
    int windowW_, windowH_, pixelW_, pixelH_, stageW_, stageH_;
    SDL_Rect viewport_{0, 0, 0, 0};
};

// Turns the window's focus and minimise events into one deactivation when the app leaves
// the foreground and one activation when it comes back, however many events arrive.
class Foreground {
  public:
    enum class Change { None, Activated, Deactivated };
    // Feeds one SDL_WindowEventID.
    Change onWindowEvent(Uint8 event);
    bool active() const { return active_; }

  private:
    bool active_ = true;  // a new window opens in front
};

// How long the loop may wait for input (milliseconds; -1: until an event comes).
// `now` and `due` are on the runtime clock. `due` is the next time anything is scheduled
// that must run on time; nullopt when nothing is.
int waitTimeout(Millis now, std::optional<Millis> due);

}  // namespace qv::desktop
