#include "levels/levels.h"

#include <algorithm>

#include "engine/level_base.h"
#include "levels/level1/level1.h"
#include "levels/level2/level2.h"
#include "levels/level3/level3.h"

namespace qv {

const LevelCode* levelCode(int n) {
    static const LevelCode level1 = level1Code();
    static const LevelCode level2 = level2Code();
    static const LevelCode level3 = level3Code();
    return n == 1 ? &level1 : n == 2 ? &level2 : n == 3 ? &level3 : nullptr;
}

LevelsResult loadLevels(const Library& lib) {
    static const LevelCode none;
    auto levels = std::make_shared<Levels>();
    for (const auto& [n, path] : lib.levelFiles) {
        const LevelCode* code = levelCode(n);
        const LevelScripts& scripts = (code ? *code : none).scripts;
        auto packed = lib.levelTexts.find(n);
        LevelFileResult r = packed != lib.levelTexts.end()
                                ? parseLevelFile(path, std::string(packed->second), lib, scripts)
                                : loadLevelFile(path, lib, scripts);
        if (!r.file) return {nullptr, r.error};
        const LevelFile& f = *r.file;
        if (f.level != n)
            return {nullptr, path + ": level: the library names it for level " + std::to_string(n) +
                                 ", but it is level " + std::to_string(f.level)};
        if (code) {
            for (const std::string& flag : code->flags)
                if (!f.desc.flag(flag))
                    return {nullptr, path + ": flags: the level's code reads a flag \"" + flag +
                                         "\" the file does not name"};
            const auto& keys = f.desc.params.tables.savedKeys;
            for (const std::string& key : code->savedKeys)
                if (std::none_of(keys.begin(), keys.end(),
                                 [&](const SavedKey& k) { return k.name == key; }))
                    return {nullptr, path + ": saved_keys: the level's code keeps \"" + key +
                                         "\", which the file does not declare"};
        }
        levels->files[n] = r.file;
    }
    return {levels, ""};
}

LevelFactory levelFactory(std::shared_ptr<const Levels> levels) {
    return [levels](int n, Clip& levelClip, ShellApi& shell) -> std::unique_ptr<LevelController> {
        const LevelFile* file = nullptr;
        if (levels)
            if (auto it = levels->files.find(n); it != levels->files.end()) file = it->second.get();
        if (!file) return nullptr;
        const LevelCode* code = levelCode(n);
        if (code && code->make) return code->make(levelClip, shell, *file);
        return std::make_unique<LevelBase>(n, levelClip, shell, file->desc);
    };
}

}  // namespace qv
