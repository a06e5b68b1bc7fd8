// The levels built into this binary: each level's code (the scripts its level file names,
// and its controller class) and the level files the asset library names.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/level_file.h"
#include "shell/level_controller.h"

namespace qv {

// What a level has in code. A level without code runs on LevelBase alone.
struct LevelCode {
    LevelScripts scripts;
    // Flags and saved keys the code reads by name: the level file must give them.
    std::vector<std::string> flags;
    std::vector<std::string> savedKeys;
    std::function<std::unique_ptr<LevelController>(Clip&, ShellApi&, const LevelFile&)> make;
};

// The code of level n; null when it has none.
const LevelCode* levelCode(int n);

struct Levels {
    std::map<int, std::shared_ptr<const LevelFile>> files;
    // Levels whose file is read when the level is first entered (see deferLevels).
    std::map<int, std::function<LevelFileResult()>> deferred;
    // Told the message when a deferred level file turns out broken (it is then not entered).
    std::function<void(const std::string&)> broken;

    // The file of level n, read now if it was deferred and kept; null when there is none or
    // it is broken (`broken` is told why).
    const LevelFile* file(int n) const;

  private:
    mutable std::map<int, std::shared_ptr<const LevelFile>> read_;
};

struct LevelsResult {
    std::shared_ptr<const Levels> levels;
    std::string error;  // "file: where: what is wrong" when levels is null
};

// Reads and checks every level file `lib` names, against `lib` and the level's code.
LevelsResult loadLevels(const Library& lib);

// The levels of a pack's library: each level file, checked when the pack was built, is read
// when its level is first entered (so a start reads none). `broken` is Levels::broken.
std::shared_ptr<const Levels> deferLevels(std::shared_ptr<const Library> lib,
                                          std::function<void(const std::string&)> broken);

// Creates the controller of a level that has a level file; null for any other level.
LevelFactory levelFactory(std::shared_ptr<const Levels> levels);

}  // namespace qv
