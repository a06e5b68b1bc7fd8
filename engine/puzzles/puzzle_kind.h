// A puzzle kind: the parameters a level file gives it, their reading and the puzzle's run.
// Each kind is one file here (its .h and .cpp) that specialises PuzzleKind for its
// parameters, and one alternative of PuzzleParams (kinds.h); the level file names it by
// PuzzleKind<P>::name, in a close-up state or a lock.
#pragma once

#include <string>

#include "runtime/clock.h"

namespace qv {

class Clip;
class Puzzles;
struct PuzzleReading;

// What the code puzzles of a close-up share: the zoom shot that names their handlers, the
// flag solving sets, and the labels of the sub-clip they play through.
struct CodePuzzleParams {
    int scene = 0, zoom = 0;  // names the handlers Z_<zoom>_CLIP<scene>_...
    int doneFlag = 0;
    Millis successDelay = 300;
    std::string puzzleLabel = "a2";
    std::string animLabel = "a3";
    std::string finalLabel;  // where a solved puzzle goes on entry
};

// Specialised by each kind for its parameters P:
//   static constexpr const char* name;  the level file's name of the kind
//   static P read(const PuzzleReading& r);  its parameters from the level file, checked
//   static void setUp(Puzzles& z, Clip& sub, const P& p);  the arrival of its puzzle label
//       (Z_<k>_CLIP<s>_SUB_FUN_2) on the close-up sub-clip that holds the controls
template <class P>
struct PuzzleKind;

}  // namespace qv
