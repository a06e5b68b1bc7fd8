// Sequence pad: pads c1..c<n> pressed in a given order, each press answered by a green or a
// red glow; a wrong press starts the order again.
#pragma once

#include <vector>

#include "engine/puzzles/puzzle_kind.h"

namespace qv {

// Sequence pad of zoom shot `scene`.`zoom`.
struct SequencePadParams : CodePuzzleParams {
    int pads = 0;
    std::vector<int> order;  // Z_<k>_CLIP<s>_Arr: pads to press, first press first
    std::vector<int> prerequisites;
    // A correct press keeps its glow and takes no input lock.
    bool correctGlowStays = false;
    int removeItem = 0;
    int glowQuality = 3;
};

template <>
struct PuzzleKind<SequencePadParams> {
    static constexpr const char* name = "sequence_pad";
    static SequencePadParams read(const PuzzleReading& r);
    static void setUp(Puzzles& z, Clip& sub, const SequencePadParams& p);
};

}  // namespace qv
