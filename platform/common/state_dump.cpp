/*
 * Gathers the state of the runtime, the game and three save stores into one ordered JSON object
 * and formats it as a line; the order of the assignments in stateDump is the order of the printed
 * keys.
 */
#include "platform/common/state_dump.h"

namespace qv {

namespace {

OrderedJson ordered(const Json& j) {
    // Passing through text keeps the key order of j's own dump, and replacing invalid UTF-8 first
    // keeps the parse from throwing on it.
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
    OrderedJson stores = OrderedJson::object();
    for (const char* name : {"Quorvel_01", "Quorvel_02", "Quorvel_03"}) {
        bool nonEmpty = false;
        if (const LocalStore* s = rt.openedStore(name)) {
            nonEmpty = !s->isEmpty();
        } else {
            std::optional<Json> j = stored(name);
            // No answer, a non-object and an empty object all count as empty.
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
