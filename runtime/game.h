// What a front end runs: the content on top of the runtime (the game, or the demo), with the
// parts of the driver's state dump that only the content knows.
#pragma once

#include <functional>
#include <memory>

#include "runtime/runtime.h"

namespace qv {

class Game {
  public:
    virtual ~Game() = default;
    // The `shell` object of the state dump (empty when the content has no shell).
    virtual Json shellState() const { return Json::object(); }
    // The `level` object of the state dump (null when no level controller is active).
    virtual Json levelState() const { return nullptr; }
};

// Builds the content once the runtime exists; the content puts itself on the stage.
using GameFactory = std::function<std::unique_ptr<Game>(Runtime&)>;

}  // namespace qv
