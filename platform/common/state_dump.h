// The driver's state dump (docs/driver.md): one JSON object, keys in a fixed order, so the
// same state always prints the same line. Shared by the headless driver and the window's
// session recorder.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "runtime/game.h"
#include "runtime/runtime.h"

namespace qv {

using OrderedJson = nlohmann::ordered_json;

// `stored` answers a save store's contents as the back end holds them (without side
// effects) for stores the runtime has not opened.
OrderedJson stateDump(Runtime& rt, const Game& game,
                      const std::function<std::optional<Json>(const std::string&)>& stored);

// The one line the driver prints for it: "dump {...}".
std::string dumpLine(const OrderedJson& j);

}  // namespace qv
