// What the shell calls on the active level controller.
#pragma once

#include <functional>
#include <memory>

#include "runtime/runtime.h"
#include "shell/shell_api.h"

namespace qv {

class LevelController {
  public:
    virtual ~LevelController() = default;
    virtual int levelNumber() const = 0;
    virtual void SAVE_FUN() = 0;
    virtual void soundFun() = 0;
    virtual void REMOVE_LIST() = 0;
    virtual void FINAL_PAGE_FUN() = 0;
    // Stops the controller for good: timers, delays and subscriptions end now.
    virtual void dispose() = 0;
    // The `level` object of the driver's state dump.
    virtual Json dumpState() const = 0;
    // The scene arrows and the down button look faded while a long input lock holds them
    // (on) and as drawn again once it ends (off); only their look changes.
    virtual void dimControls(bool /*on*/) {}
};

// Creates the controller of level n on its level clip `MainGameMc<n>`; null when the
// level is not built into this binary.
using LevelFactory =
    std::function<std::unique_ptr<LevelController>(int n, Clip& levelClip, ShellApi& shell)>;

}  // namespace qv
