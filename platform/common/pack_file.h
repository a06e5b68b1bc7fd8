// A pack file mapped read-only, once, and the library it holds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/library.h"
#include "runtime/pack.h"

namespace qv {

// Maps and checks the pack `path`; null with `error` ("path: what is wrong") when it is not
// a whole, undamaged pack (or not a regular file at all). The mapping lives as long as the
// pack.
std::shared_ptr<const Pack> openPack(const std::string& path, std::string& error);

// The library of the pack `path`, or the one-line message of what is wrong with it.
// With `rest` set, only the library's own form and the pictures of its first screen (all a
// run can draw before play begins) are held to their checksums now; *rest then checks the
// other files, to be called before play: "" or the message, as a refusal now would say it.
LoadResult loadLibraryPackFile(const std::string& path,
                               std::function<std::string()>* rest = nullptr);

}  // namespace qv
