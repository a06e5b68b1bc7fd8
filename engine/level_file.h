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

// The file's "chain" (the chain of play) is read by the tests that play it
// (tests/levels/chain_file.h); the game leaves it alone.
struct LevelFile {
    std::string path;
    int level = 0;
    std::string clip;  // the level clip symbol
    LevelDesc desc;    // with the flags by name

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
