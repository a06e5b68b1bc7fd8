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

// The stage is stretched over the whole window in both directions, so a window point maps
// by the ratio of the two sizes on each axis. `windowW`/`windowH` are in the same units as
// the point (SDL's window coordinates, not drawable pixels).
StagePoint windowToStage(double x, double y, int windowW, int windowH, int stageW, int stageH);
// The other way: where a stage point lies in the window.
StagePoint stageToWindow(double x, double y, int windowW, int windowH, int stageW, int stageH);
// A touch point as SDL gives it: 0..1 across the window.
StagePoint touchToStage(double nx, double ny, int stageW, int stageH);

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
