#include "platform/common/store_aside.h"

namespace qv {

void StoreAside::keep(const std::string& name, const std::string& stored, const std::string& why,
                      const Place& place) {
    std::string to = stored + ".damaged";
    for (int n = 2; place.taken(to); ++n) to = stored + ".damaged." + std::to_string(n);
    std::string line = "store " + name + " is damaged (" + why + ")";
    if (std::optional<std::string> failed = place.move(to)) {
        // It stays where it is: the level starts fresh all the same, and the player is told
        // that the save could not be kept.
        done_[name] = StoreBackend::Aside::NotKept;
        line += " and could not be moved aside";
        if (!failed->empty()) line += ": " + *failed;
    } else {
        done_[name] = StoreBackend::Aside::Kept;
        line += "; moved aside to " + to;
    }
    if (trace_) trace_->line(line);
}

StoreBackend::Aside StoreAside::take(const std::string& name) {
    auto it = done_.find(name);
    if (it == done_.end()) return StoreBackend::Aside::None;
    StoreBackend::Aside a = it->second;
    done_.erase(it);
    return a;
}

}  // namespace qv
