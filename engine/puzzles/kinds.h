// Every puzzle kind a level file can name: a new kind adds its parameters here.
#pragma once

#include <string>
#include <variant>

#include "engine/puzzles/dial_lock.h"
#include "engine/puzzles/order_panel.h"
#include "engine/puzzles/sequence_pad.h"
#include "engine/puzzles/sliding.h"

namespace qv {

using PuzzleParams =
    std::variant<DialLockParams, SequencePadParams, OrderPanelParams, SlidingParams>;

// Whether a kind is named `name`.
bool isPuzzleKind(const std::string& name);
// The kinds' names in the order above ("dial_lock, sequence_pad, ...").
std::string puzzleKindNames();
// The parameters of kind `name` read by that kind; the kind must exist (isPuzzleKind).
PuzzleParams readPuzzle(const std::string& name, const PuzzleReading& r);

}  // namespace qv
