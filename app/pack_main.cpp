// qv_pack FOLDER OUT: checks the asset folder as the game's start does (every document, every
// picture with the renderer's parser, every level file against the levels' code) and writes
// its pack. A fault is the loader's one line and status 2; OUT is then removed, so a build
// never goes on with a pack of assets that no longer pass.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "levels/levels.h"
#include "platform/render/art_check.h"
#include "runtime/library.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qv_pack FOLDER OUT\n";
        return 2;
    }
    const std::string folder = argv[1], out = argv[2];
    std::error_code ec;
    std::filesystem::remove(out, ec);
    std::string bytes;
    std::string why = qv::packLibrary(
        folder, qv::checkArt,
        [](const qv::Library& lib) {
            qv::LevelsResult r = qv::loadLevels(lib);
            return r.levels ? std::string() : r.error;
        },
        bytes);
    if (!why.empty()) {
        std::cerr << "qv_pack: " << why << "\n";
        return 2;
    }
    // Written beside and renamed into place: a reader never sees half a pack.
    const std::string part = out + ".part" + std::to_string(getpid());
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.close();
        if (!f) {
            std::filesystem::remove(part, ec);
            std::cerr << "qv_pack: " << part << ": cannot be written\n";
            return 2;
        }
    }
    std::filesystem::rename(part, out, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        std::cerr << "qv_pack: " << out << ": " << ec.message() << "\n";
        return 2;
    }
    return 0;
}
