// The chain of play of a level file (docs/levels.md, "The chain of play"): the steps the
// walkthrough tests play, read from the file's "chain" with the same checks as the rest of
// the file. Only the tests read it; the game leaves it alone.
#pragma once

#include <string>
#include <vector>

#include "engine/level_file.h"

namespace qv {

// One thing a player does in the chain of play (docs/levels.md, "The chain of play").
struct ChainAction {
    enum class Kind {
        Zoom,
        Press,
        Take,
        Use,
        Solve,
        Select,
        Examine,
        Tap,
        CloseWindow,
        Down,
        Go,
        Wait
    };
    Kind kind = Kind::Wait;
    int scene = 0, zoom = 0;  // Zoom, Go (scene only), and the close-up the others act in
    int n = 0;                // Take, Use, Select, Examine: the item
    std::string path;         // Press: the close-up's child; Tap: below the level clip
    int ms = -1;              // Press, Wait: the wait after it (-1: the action's own)
    std::string text;         // as written, for messages
};

struct ChainStep {
    int n = 0;
    std::vector<ChainAction> actions;
    std::vector<int> sets;    // flags the step sets
    std::vector<int> gives;   // items it gives (taken)
    std::vector<int> usesUp;  // items it uses up
};

struct LevelChain {
    std::vector<ChainStep> steps;
    int saveAfter = 0;                        // the step after which the save test leaves; 0 = none
    int saveOpenScene = 0, saveOpenZoom = 0;  // the zoom shot left open then (0 = none)
    int endWait = 3000;
};

// Reads the "chain" of the level file `text` (named `name` in messages) that was read as
// `f`; an empty chain when it has none. Empty `error` when it reads.
LevelChain parseChain(const std::string& name, const std::string& text, const Library& lib,
                      const LevelFile& f, std::string& error);
// The chain of the level file f.path, read once; throws std::runtime_error when it is
// wrong.
const LevelChain& levelChain(const LevelFile& f, const Library& lib);

}  // namespace qv
