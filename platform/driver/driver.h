// The driver protocol of docs/driver.md: the whole game on a virtual clock, one text command
// at a time. Front ends give it where the stores live and how a screenshot is taken: the
// headless binary (files, cairo) and the browser build (localStorage, the page's canvas).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/game.h"
#include "runtime/library.h"
#include "runtime/services.h"

namespace qv {

class Runtime;

struct DriverOptions {
    std::string ads = "fill";    // unsupported | nofill | fill
    std::string network = "up";  // up | down
};

// The words of a command line, and a number as the driver reads one (for other players of
// the same scripts).
std::vector<std::string> driverWords(const std::string& line);
bool driverNumber(const std::string& s, double& v);

// Empty when the options are valid, else the reason.
std::string checkDriverOptions(const DriverOptions& options);

struct DriverHooks {
    // Where the save stores live; null: in memory for the run.
    StoreBackend* stores = nullptr;
    // A store as it is kept, without opening or moving anything (for `dump`).
    std::function<std::optional<Json>(const std::string& name)> peek;
    // Writes the stage as a PNG at the design size; false if it cannot.
    std::function<bool(Runtime& rt, const std::string& file)> screenshot;
    // Called once, before the first command that lets the game go on (anything but `dump`,
    // `screenshot` and `quit`): the front end finishes what it checks in the background
    // while the first screen shows. False ends the run there, the command unrun.
    std::function<bool()> beforePlay;
};

class Driver {
  public:
    // Receives every output line (one line each, no line break).
    using Print = std::function<void(const std::string& line)>;
    struct Outcome {
        bool ran = false;  // false for blank and comment lines
        bool ok = true;    // the closing line was `ok`
    };

    explicit Driver(Print print);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The trace lines go out as protocol lines; a store back end made before start() may
    // write to it.
    TraceSink& trace();
    // Builds the runtime and the content with the clock at 0.
    void start(std::shared_ptr<const Library> library, const DriverOptions& options,
               const GameFactory& factory, DriverHooks hooks);
    // Runs one command line: its lines, then its closing line.
    Outcome command(const std::string& line);
    // After `quit`, once the app quit by itself, or when `beforePlay` stopped the run.
    bool ended() const;
    bool stopped() const;  // `beforePlay` stopped the run
    Runtime& runtime();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
