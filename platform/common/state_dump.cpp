/*
 * Gathers the runtime's clock, screen and pending work, the game's shell and level state, and
 * whether each level's store holds anything into one object, which dumpLine prints. Keys keep the
 * order they are assigned in, so moving an assignment changes the printed line.
 */
#include "platform/common/state_dump.h"

#include <set>

namespace qv {

namespace {

// Converts by printing and parsing again; invalid UTF-8 is replaced, since a strict dump would
// throw on it.
OrderedJson ordered(const Json& j) {
    return OrderedJson::parse(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

OrderedJson stateDump(Runtime& rt, const Game& game,
                      const std::function<std::optional<Json>(const std::string&)>& stored) {
    OrderedJson d;
    Clip* main = rt.mainClip();
    d["t"] = rt.now();
    d["screen"] = main ? main->currentLabel() : "";
    d["input"] = rt.inputOn();
    d["tweens"] = rt.tweens().running();
    d["delays"] = rt.clock().pendingDelays();
    d["shell"] = ordered(game.shellState());
    d["level"] = ordered(game.levelState());
    // The three levels' stores always (what a script of the protocol reads), then those of
    // any further level the library lists, in level order.
    std::set<int> levels{1, 2, 3};
    for (const auto& [n, file] : rt.library().levelFiles) levels.insert(n);
    OrderedJson stores = OrderedJson::object();
    for (int n : levels) {
        // Level 2 gives "Quorvel_02".
        const std::string name = "Quorvel_0" + std::to_string(n);
        bool nonEmpty = false;
        // A store the runtime has opened answers for itself; `stored` is asked only about the
        // others.
        if (const LocalStore* s = rt.openedStore(name)) {
            nonEmpty = !s->isEmpty();
        } else {
            std::optional<Json> j = stored(name);
            // A missing store, a value that is not an object and {} all count as empty.
            nonEmpty = j && j->is_object() && !j->empty();
        }
        stores[name] = nonEmpty;
    }
    d["stores"] = stores;
    return d;
}

std::string dumpLine(const OrderedJson& j) {
    return "dump " + j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace qv
