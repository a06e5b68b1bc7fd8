// Ordered-click panel: buttons c1..c<n>, solved when the presses so far are exactly the
// order (with its prerequisite set); a press lights its button for a moment.
#pragma once

#include <vector>

#include "engine/puzzles/puzzle_kind.h"

namespace qv {

// Ordered-click panel of zoom shot `scene`.`zoom`.
struct OrderPanelParams : CodePuzzleParams {
    int buttons = 6;
    std::vector<int> order;  // Z_<k>_CLIP<s>_ORDER_ARR, first press first
    int prerequisite = 0;
};

template <>
struct PuzzleKind<OrderPanelParams> {
    static constexpr const char* name = "order_panel";
    static OrderPanelParams read(const PuzzleReading& r);
    static void setUp(Puzzles& z, Clip& sub, const OrderPanelParams& p);
};

}  // namespace qv
