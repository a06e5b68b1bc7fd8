// The runtime, its content and the simulated ad network put together the way every front
// end needs them, and the step of a main loop. A front end calls step() whenever it wakes
// (an event, a timer, the browser's animation frame) and never blocks inside it, so a host
// that owns the loop (the browser) drives the game as well as one that sleeps (SDL).
#pragma once

#include <memory>
#include <optional>

#include "runtime/game.h"
#include "runtime/runtime.h"

namespace qv {

class Host {
  public:
    // `ads`: the mode of the simulated ad network on the runtime's clock; nullopt for none.
    Host(std::shared_ptr<const Library> library, Services services,
         std::optional<SimulatedAds::Mode> ads);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Builds the content (after the front end has hooked the ad network's events) and puts
    // the main clip on the stage if the content did not.
    void start(const GameFactory& factory);

    Runtime& runtime() { return *rt_; }
    const Runtime& runtime() const { return *rt_; }
    Game& game() { return *game_; }
    const Game& game() const { return *game_; }
    SimulatedAds* ads() { return ads_.get(); }

    // Runs everything due by `now` (on the runtime clock) in time order. Display frames that
    // fall due while nothing plays, moves or waits to be drawn are counted as run without
    // running them: an idle screen changes nothing. Returns nextDue().
    std::optional<Millis> step(Millis now);
    // When the next work is due: the next display frame while anything is busy, else the
    // next timer or delay; nullopt when nothing is pending (wait for input).
    std::optional<Millis> nextDue();
    // Whether a display frame changed what shows since the last call.
    bool takeRenderWanted();

  private:
    // Outlives the runtime: the display tree may hold ads until it is torn down.
    std::unique_ptr<SimulatedAds> ads_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<Game> game_;
    bool renderWanted_ = true;
};

}  // namespace qv
