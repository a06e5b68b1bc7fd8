// Where the driver's `tap PATH` puts its finger, shared by every front end that answers the
// driver protocol (the browser's page asks it too, with its own overlays as `blocked`).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "runtime/game.h"

namespace qv {

class DisplayObject;
class Runtime;

// The object a driver PATH names below the main clip (a leading "level" stands for the
// active level clip), or null.
DisplayObject* resolvePath(Runtime& rt, const Game& game, const std::string& path);
// Where a finger has to touch to reach the object at PATH (docs/driver.md, "How tap PATH
// finds its point"); nullopt and the driver's reason when there is no such point. Points
// where `blocked` answers true (something of the front end lies on top) are passed over.
std::optional<std::pair<double, double>> tapPointFor(
    Runtime& rt, const Game& game, const std::string& path, std::string& why,
    const std::function<bool(double x, double y)>& blocked = {});

}  // namespace qv
