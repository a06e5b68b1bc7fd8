/*
 * Works out the running binary's path and, from it and the source folder, where the asset
 * libraries lie. The result of ownPath feeds assetRoots and inBuildTree, and findAssets walks the
 * roots in order.
 */
#include "app/data_paths.h"

#include <filesystem>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;

std::string ownPath(const char* argv0) {
    std::error_code ec;
    // The link gives the real file even when the program was started through PATH or a symbolic
    // link, where argv[0] would mislead.
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !p.empty()) return p.string();
    if (!argv0 || !*argv0) return "";
    p = fs::absolute(argv0, ec);
    return ec ? "" : p.lexically_normal().string();
}

std::vector<std::string> assetRoots(const std::string& self, const std::string& sourceDir) {
    std::vector<std::string> roots;
    if (!self.empty()) {
        fs::path share = fs::path(self).parent_path() / ".." / "share" / "quorvel";
        roots.push_back((share / "assets").lexically_normal().string());
    }
    if (!sourceDir.empty()) roots.push_back((fs::path(sourceDir) / "assets").string());
    return roots;
}

bool inBuildTree(const std::string& self) {
    if (self.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(
        fs::path(self).parent_path() / ".." / "share" / "quorvel" / kBuildTreeMark, ec);
}

std::string findAssets(const std::string& explicitDir, const std::string& kind,
                       const std::vector<std::string>& roots, std::vector<std::string>& tried) {
    tried.clear();
    // An explicit folder is returned unchecked, with tried left empty.
    if (!explicitDir.empty()) return explicitDir;
    for (const std::string& r : roots) {
        // The pack built of a library comes before a folder beside it.
        fs::path pack = fs::path(r) / (kind + ".pack"), dir = fs::path(r) / kind;
        std::error_code ec;
        if (fs::is_regular_file(pack, ec)) return pack.string();
        if (fs::is_regular_file(dir / "library.json", ec)) return dir.string();
        // Only the folder is noted, not the pack, for main's message that nothing was found.
        tried.push_back(dir.string());
    }
    return "";
}

}  // namespace qv
