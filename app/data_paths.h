// Where the game's asset libraries are found: beside the binary when it is installed or its
// installed tree was moved, else in the source tree it was built from.
#pragma once

#include <string>
#include <vector>

namespace qv {

// The running binary's own path (from /proc/self/exe, else `argv0` made absolute).
std::string ownPath(const char* argv0);

// The folders that may hold game.pack and demo.pack, or game/ and demo/ (each with its
// library.json), in the order they are tried: <folder of `self`>/../share/quorvel/assets
// (where the build tree puts the packs too), then `sourceDir`/assets (the source tree the
// binary was built from; empty for a package). A folder has the level files at ../levels,
// where the library names them; a pack holds them.
std::vector<std::string> assetRoots(const std::string& self, const std::string& sourceDir);

// The asset library `kind` ("game" or "demo"): `explicitDir` when given, else, in the first
// root that has either, its pack (`kind`.pack) or its folder (with its library.json). Empty
// when none has; `tried` then lists the folders looked at.
std::string findAssets(const std::string& explicitDir, const std::string& kind,
                       const std::vector<std::string>& roots, std::vector<std::string>& tried);

// The file a build tree keeps beside its packs (never installed): a binary that finds it at
// <folder of `self`>/../share/quorvel runs in a developer's build tree.
constexpr const char* kBuildTreeMark = "build-tree";

// Whether `self` is a binary in the build tree it was built in, rather than an installed
// (or moved) copy. Only a build tree shows the simulated test ads by default.
bool inBuildTree(const std::string& self);

}  // namespace qv
