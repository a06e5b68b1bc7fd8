// What the code puzzles of close-ups share while they run: the level they run in, counters
// by name, the state each kind keeps between presses, and the common entry and end. Each
// kind's own steps are in engine/puzzles/<kind>.cpp; setUp() runs the set-up of the kind
// of its parameters, the puzzle label's arrival script (Z_<k>_CLIP<s>_SUB_FUN_2) of the
// close-up sub-clip that holds the controls.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/level_context.h"

namespace qv {

class Puzzles {
  public:
    explicit Puzzles(LevelContext& ctx) : ctx_(ctx) {}

    template <class P>
    void setUp(Clip& sub, const P& p) {
        PuzzleKind<P>::setUp(*this, sub, p);
    }

    // Counters by name (Z_<k>_CLIP<s>_Count / _CheckCount, Z_<k>_CLIP<s>_CLICK_COUNT /
    // _ORDER_COUNT); 0 when unknown.
    int counter(const std::string& name) const;
    int& count(const std::string& name) { return counters_[name]; }

    static std::string prefix(int scene, int zoom);  // "Z_<zoom>_CLIP<scene>"

    // --- for the kinds
    LevelContext& ctx() const { return ctx_; }
    bool prerequisitesMet(const std::vector<int>& flags) const;
    // Whether the puzzle is still to solve (then it stands on its puzzle label).
    bool enter(Clip& sub, const CodePuzzleParams& p);
    void solved(const ClipRef& sub, const CodePuzzleParams& p, bool setDone, int removeItem);
    // Each control c1..c<n> of a puzzle set up: its "num" field i, then `each` on it, then a
    // press on it runs press(i) (while this part and the level live).
    void arm(Clip& sub, int n, const std::string& key, const std::function<void(Clip&, int)>& each,
             std::function<void(int)> press);
    // Each control c1..c<n> of a solved puzzle: `each` on it, then its handler `key` removed.
    void disarm(Clip& sub, int n, const std::string& key, const std::function<void(Clip&)>& each);
    // What a kind keeps between presses: one S for each key (e.g. its zoom shot's prefix),
    // made on first use.
    template <class S>
    S& state(const std::string& key) {
        std::any& slot = states_[{std::type_index(typeid(S)), key}];
        if (!slot.has_value()) slot = S{};
        return std::any_cast<S&>(slot);
    }
    // A callback that does nothing once this part is gone or the level is disposed (a
    // tween's end can come after that; the timers and handlers end with the level).
    template <class F>
    auto guard(F f) const {
        return life_.guard([this, f = std::move(f)](auto&&... args) {
            if (!ctx_.disposed()) f(std::forward<decltype(args)>(args)...);
        });
    }

  private:
    LevelContext& ctx_;
    Lifetime life_;
    std::map<std::string, int> counters_;
    std::map<std::pair<std::type_index, std::string>, std::any> states_;
};

}  // namespace qv
