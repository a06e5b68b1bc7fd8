// The desktop front end: an SDL2 window, mouse and touch, keys, SDL2_mixer sound, files
// under the XDG data home, the operating system's network interfaces, xdg-open.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/game.h"
#include "runtime/library.h"

namespace qv {

// The window's size (when not fullscreen) and whether it is fullscreen.
struct WindowState {
    int width = 800, height = 480;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

struct DesktopOptions {
    std::string dataDir;            // where the save stores live
    std::string ads = "simulated";  // simulated | none
    WindowState window;             // how the window opens
    bool verbose = false;           // trace lines to standard error
    std::string record;             // write the session as a driver script to this file
    std::string script;             // play these driver commands in the window
    std::string replayArgs;         // options the replay needs as well (" --config FILE")
    // Whether SDL may put its window surface on the GPU (through GL); without it the
    // window's pixels go to the screen as they are.
    bool accelerated = false;
    // Told at the end how the window was left, to open it the same way next time.
    std::function<void(const WindowState&)> remember;
};

// Shows a start-up failure in a message box (when a display can show one).
void showStartError(const std::string& text);

// Opens the window and runs until the app quits. Returns the exit status.
int runDesktop(std::shared_ptr<const Library> library, const DesktopOptions& options,
               const GameFactory& factory);

}  // namespace qv
