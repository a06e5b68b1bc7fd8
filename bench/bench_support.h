// What the benchmarks share: the reference a drawing cost is compared with, and the game
// brought to a given screen the way a player gets there.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "runtime/runtime.h"

namespace qv::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Seconds for one solid cairo_paint over a w x h image: the least a redraw can cost.
double solidPaintSeconds(int w, int h);

// Reports the mean time of one iteration (measured by the caller) as a multiple of a solid
// paint of the same image, the figure the redraw goals are set in.
void reportVsPaint(benchmark::State& state, double totalSeconds, int w, int h);

// The game on its own runtime, with stores in memory and the simulated ad network filling.
class GameRun {
  public:
    GameRun();
    ~GameRun();
    Runtime& rt() { return *rt_; }
    // Taps the middle of the object at PATH (below the main clip; "level." stands for the
    // level clip of the level entered); false when it is not there.
    bool tap(const std::string& path);
    void wait(Millis ms) { rt_->advanceBy(ms); }
    // From the loader to the first scene of level N (1 to 3) in a fresh game, unlocking it
    // on the level select first as a player does.
    bool enterLevel(int n);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    Runtime* rt_ = nullptr;
    int level_ = 1;
};

}  // namespace qv::bench
