// Where the game's asset libraries are found: beside the binary when it is installed or its
// installed tree was moved, else in the source tree it was built from.
#pragma once

#include <string>
#include <vector>

namespace qv {

// The running binary's own path (from /proc/self/exe, else `argv0` made absolute).
std::string ownPath(const char* argv0);

// The folders that may hold game/ and demo/ (each with its library.json), in the order they
// are tried: <folder of `self`>/../share/quorvel/assets, then `sourceDir`/assets (the source
// tree the binary was built from; empty for a package). Both have the level files at
// ../levels, where the library names them.
std::vector<std::string> assetRoots(const std::string& self, const std::string& sourceDir);

// The asset folder `kind` ("game" or "demo"): `explicitDir` when given, else that folder of
// the first root that has its library.json. Empty when none has; `tried` then lists the
// folders looked at.
std::string findAssets(const std::string& explicitDir, const std::string& kind,
                       const std::vector<std::string>& roots, std::vector<std::string>& tried);

}  // namespace qv
