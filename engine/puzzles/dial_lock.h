// Dial lock: dials c1..c<n> that each step through frames 1..W-1 on a press, solved when
// every dial shows its frame of the solution; with buttons, presses on c<i> step the
// displays m<i>.
#pragma once

#include <vector>

#include "engine/puzzles/puzzle_kind.h"

namespace qv {

// Dial lock (and the dial lock with buttons) of zoom shot `scene`.`zoom`.
struct DialLockParams : CodePuzzleParams {
    int dials = 0;                   // controls c1..c<dials>
    int wrap = 0;                    // W: the dials show frames 1..W-1
    std::vector<int> solution;       // Z_<k>_CLIP<s>_FIN_ARR: frame per dial, dial 1 first
    std::vector<int> prerequisites;  // progress flags that must all be 1
    bool setsDoneAtSolve = true;     // false: the animation state sets it
    int removeItem = 0;              // item used up at the moment of solving; 0 = none
    bool withButtons = false;        // buttons c<i> advance displays m<i>
};

template <>
struct PuzzleKind<DialLockParams> {
    static constexpr const char* name = "dial_lock";
    static DialLockParams read(const PuzzleReading& r);
    static void setUp(Puzzles& z, Clip& sub, const DialLockParams& p);
};

}  // namespace qv
