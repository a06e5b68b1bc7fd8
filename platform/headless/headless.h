// The headless front end: the whole game on a virtual clock, driven by the commands of the
// driver protocol (docs/driver.md).
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "runtime/game.h"
#include "runtime/library.h"

namespace qv {

struct HeadlessOptions {
    std::string dataDir;         // where the save stores live
    std::string ads = "fill";    // unsupported | nofill | fill
    std::string network = "up";  // up | down
    bool strict = false;         // the first `error` ends the run with status 2
    // Before play begins (see DriverHooks::beforePlay); false ends the run with status 2.
    std::function<bool()> beforePlay;
    // Called with the exit status once the run is over and its output flushed, before
    // anything is torn down: a process that has nothing left to do ends there (_Exit),
    // skipping the freeing of what the system frees at once anyway.
    std::function<void(int status)> ended;
};

// Runs commands from `in` until `quit` or the end of input; writes the protocol's lines
// to `out`. Returns the exit status.
int runHeadless(std::shared_ptr<const Library> library, const HeadlessOptions& options,
                const GameFactory& factory, std::istream& in, std::ostream& out);

}  // namespace qv
