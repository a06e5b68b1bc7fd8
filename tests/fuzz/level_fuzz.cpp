// A level file's text, read against the game's own asset library and the scripts of every
// level: loaded, or refused with one short line naming the file, never a crash, a hang or a
// message that carries the input's control characters or more than an excerpt of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/level_file.h"
#include "levels/levels.h"

namespace {

const qv::Library& library() {
    static const std::shared_ptr<const qv::Library> lib = [] {
        qv::LoadResult r = qv::loadLibrary(std::string(QV_ASSET_DIR) + "/game");
        if (!r.library) std::abort();
        return r.library;
    }();
    return *lib;
}

const qv::LevelScripts& scripts() {
    static const qv::LevelScripts all = [] {
        qv::LevelScripts s;
        for (int n = 1; n <= 3; ++n)
            if (const qv::LevelCode* c = qv::levelCode(n))
                s.insert(c->scripts.begin(), c->scripts.end());
        return s;
    }();
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    qv::LevelFileResult r = qv::parseLevelFile("level.json", text, library(), scripts());
    if (r.file) return 0;
    if (r.error.rfind("level.json: ", 0) != 0) __builtin_trap();
    for (char c : r.error)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) __builtin_trap();
    // Every quoted piece of the input is an excerpt: a message stays a line to read.
    if (r.error.size() > 4000) __builtin_trap();
    return 0;
}
