// Sliding pieces: tiles m1..m<n> on the board label swap pictures with an adjacent tile;
// solved when every tile shows its goal picture.
#pragma once

#include <string>
#include <vector>

#include "engine/puzzles/puzzle_kind.h"
#include "runtime/library.h"

namespace qv {

struct SlidingParams {
    int scene = 0, zoom = 0;             // names Z_<zoom>_CLIP<scene>_...; 0 = the zoom shot's own
    std::vector<std::vector<int>> next;  // Z_<k>_CLIP<s>_nextArr: adjacent positions
    std::vector<int> start;              // Z_<k>_CLIP<s>_frmArr: picture per position
    std::vector<int> goal;               // Z<k>_FIN_ARR: picture per position when solved
    int doneFlag = 0;
    Millis swapMs = 400;
    Millis refuseMs = 50;
    // The highlight of a selected tile: an outer glow (an alpha of 3 acts as opaque).
    GlowDef glow{0x00ff00, 1, 8, 8, 8, 3, false};
    std::string boardLabel = "a3";
    std::string finalLabel;  // where the board goes on entry once solved ("" = last label)
};

template <>
struct PuzzleKind<SlidingParams> {
    static constexpr const char* name = "sliding";
    static SlidingParams read(const PuzzleReading& r);
    // The board label's arrival (Z_<k>_CLIP<s>_MoveFun1).
    static void setUp(Puzzles& z, Clip& sub, const SlidingParams& p);
};

}  // namespace qv
