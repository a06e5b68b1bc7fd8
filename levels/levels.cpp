/*
 * Pairs each level's built-in code with the level file the library names for it, and makes
 * controllers from the pair. Both ways of loading go through readLevel: loadLevels runs it at once
 * for every file, while deferLevels stores closures that Levels::file runs on the first request
 * for a level. The factory asks Levels::file before it looks at the code, so a level whose file is
 * absent or broken gets no controller even when it has code.
 */
#include "levels/levels.h"

#include <algorithm>

#include "engine/level_base.h"
#include "levels/level1/level1.h"
#include "levels/level2/level2.h"
#include "levels/level3/level3.h"

namespace qv {

// All three are built on the first call, whatever n is, and last until the program ends, so the
// returned pointer may be kept.
const LevelCode* levelCode(int n) {
    static const LevelCode level1 = level1Code();
    static const LevelCode level2 = level2Code();
    static const LevelCode level3 = level3Code();
    return n == 1 ? &level1 : n == 2 ? &level2 : n == 3 ? &level3 : nullptr;
}

namespace {

// Level n's file read and checked against the library and the level's code.
LevelFileResult readLevel(const Library& lib, int n, const std::string& path) {
    // Stands in for a level without code, so its file is parsed against an empty LevelScripts.
    // Being static and const like *code, it lets `scripts` bind to a lasting object, not a
    // temporary copy.
    static const LevelCode none;
    const LevelCode* code = levelCode(n);
    const LevelScripts& scripts = (code ? *code : none).scripts;
    // Text held in the library wins over the file on disk; `path` then still names the level in
    // messages.
    auto packed = lib.levelTexts.find(n);
    LevelFileResult r = packed != lib.levelTexts.end()
                            ? parseLevelFile(path, std::string(packed->second), lib, scripts)
                            : loadLevelFile(path, lib, scripts);
    if (!r.file) return r;
    auto fault = [&](const std::string& why) {
        return LevelFileResult{nullptr, path + ": " + why};
    };
    const LevelFile& f = *r.file;
    if (f.level != n)
        return fault("level: the library names it for level " + std::to_string(n) +
                     ", but it is level " + std::to_string(f.level));
    if (code) {
        for (const std::string& flag : code->flags)
            if (!f.desc.flag(flag))
                return fault("flags: the level's code reads a flag \"" + flag +
                             "\" the file does not name");
        const auto& keys = f.desc.params.tables.savedKeys;
        for (const std::string& key : code->savedKeys)
            if (std::none_of(keys.begin(), keys.end(),
                             [&](const SavedKey& k) { return k.name == key; }))
                return fault("saved_keys: the level's code keeps \"" + key +
                             "\", which the file does not declare");
    }
    return r;
}

}  // namespace

LevelsResult loadLevels(const Library& lib) {
    auto levels = std::make_shared<Levels>();
    for (const auto& [n, path] : lib.levelFiles) {
        LevelFileResult r = readLevel(lib, n, path);
        // The first bad file in ascending level order ends the load, and the levels read before it
        // are dropped.
        if (!r.file) return {nullptr, r.error};
        levels->files[n] = r.file;
    }
    return {levels, ""};
}

std::shared_ptr<const Levels> deferLevels(std::shared_ptr<const Library> lib,
                                          std::function<void(const std::string&)> broken) {
    auto levels = std::make_shared<Levels>();
    for (const auto& [n, path] : lib->levelFiles)
        levels->deferred[n] = [lib, n = n, path = path] { return readLevel(*lib, n, path); };
    levels->broken = std::move(broken);
    return levels;
}

const LevelFile* Levels::file(int n) const {
    if (auto it = files.find(n); it != files.end()) return it->second.get();
    // A null kept here counts as found, so a broken file is not read again.
    if (auto it = read_.find(n); it != read_.end()) return it->second.get();
    auto d = deferred.find(n);
    if (d == deferred.end()) return nullptr;
    LevelFileResult r = d->second();
    // Kept either way: a broken file is told once, and the level is never entered.
    read_[n] = r.file;
    if (!r.file && broken) broken(r.error);
    return r.file.get();
}

LevelFactory levelFactory(std::shared_ptr<const Levels> levels) {
    return [levels](int n, Clip& levelClip, ShellApi& shell) -> std::unique_ptr<LevelController> {
        const LevelFile* file = levels ? levels->file(n) : nullptr;
        if (!file) return nullptr;
        const LevelCode* code = levelCode(n);
        // Code that sets no `make`, only scripts or names to check, still runs on LevelBase.
        if (code && code->make) return code->make(levelClip, shell, *file);
        return std::make_unique<LevelBase>(n, levelClip, shell, file->desc);
    };
}

}  // namespace qv
