// What every store back end does with a store it cannot use (damaged, or refused when its
// level reads it): the store is kept aside whole, under the first free name of
// "<stored>.damaged", "<stored>.damaged.2", "<stored>.damaged.3", ..., with one trace line,
// and the level's start page later learns what happened (StoreBackend::takeAside).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "runtime/services.h"

namespace qv {

class StoreAside {
  public:
    // How a back end holds its stores, by the name a store is held under (a file's name in
    // the data folder, a browser storage key).
    struct Place {
        // Whether something is held under `stored` already.
        std::function<bool(const std::string& stored)> taken;
        // Moves the damaged store to `to`, whole: nullopt when done, else why it could not
        // (empty when the device gives no reason).
        std::function<std::optional<std::string>(const std::string& to)> move;
    };

    explicit StoreAside(TraceSink* trace) : trace_(trace) {}

    // Keeps store `name`, held under `stored`, aside because of `why`. When it cannot be
    // moved it stays where it is and is reported as not kept; either way it counts as empty.
    void keep(const std::string& name, const std::string& stored, const std::string& why,
              const Place& place);
    // What the last keep() of `name` did, once: None when nothing was kept aside since.
    StoreBackend::Aside take(const std::string& name);

  private:
    TraceSink* trace_;
    std::map<std::string, StoreBackend::Aside> done_;
};

// What the file and the browser stores share around that rule: the trace, the player's words
// for the last failed save, and the stores kept aside, each told once.
class CheckedStores : public StoreBackend {
  public:
    std::string saveProblem() const override { return saveProblem_; }
    Aside takeAside(const std::string& name) override { return aside_.take(name); }

  protected:
    explicit CheckedStores(TraceSink* trace) : aside_(trace), trace_(trace) {}
    void trace(const std::string& text) const {
        if (trace_) trace_->line(text);
    }

    std::string saveProblem_;  // empty after a save that worked
    StoreAside aside_;

  private:
    TraceSink* trace_;
};

}  // namespace qv
