// The desktop front end: an SDL2 window, mouse and touch, keys, SDL2_mixer sound, files
// under the XDG data home, the operating system's network interfaces, xdg-open.
#pragma once

#include <memory>
#include <string>

#include "runtime/game.h"
#include "runtime/library.h"

namespace qv {

struct DesktopOptions {
    std::string dataDir;            // where the save stores live
    std::string ads = "simulated";  // simulated | none
    int width = 800, height = 480;  // initial window size
};

// Opens the window and runs until the app quits. Returns the exit status.
int runDesktop(std::shared_ptr<const Library> library, const DesktopOptions& options,
               const GameFactory& factory);

}  // namespace qv
