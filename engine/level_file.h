// A level file (levels/level<N>/level.json, described in docs/levels.md): the level's
// facts as JSON, read into a LevelDesc and checked, also against the level's clips in the
// asset library. The few scripts the shapes cannot say are found by name in a table the
// level's code gives.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/level_desc.h"
#include "engine/level_reading.h"
#include "runtime/library.h"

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

struct LevelFile {
    std::string path;
    int level = 0;
    std::string clip;  // the level clip symbol
    LevelDesc desc;    // with the flags by name
    LevelChain chain;

    // The puzzle of zoom shot s.k's close-up, or null.
    const PuzzleParams* puzzleOf(int s, int k) const;
};

struct LevelFileResult {
    std::shared_ptr<const LevelFile> file;
    std::string error;  // "file: where: what is wrong" when file is null
};

// Reads and checks the level file at `path`. `lib` is the asset library the level runs on
// (every clip, child and label the file names must be there); `scripts` the level's code.
// Never throws.
LevelFileResult loadLevelFile(const std::string& path, const Library& lib,
                              const LevelScripts& scripts);
// The same from text (`name` is used in messages).
LevelFileResult parseLevelFile(const std::string& name, const std::string& text, const Library& lib,
                               const LevelScripts& scripts);

}  // namespace qv
