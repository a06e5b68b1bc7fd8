// Named local stores of key/value data that survive app restarts.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/services.h"

namespace qv {

// Stores kept in memory for as long as the object lives (no device behind them).
class MemoryStores : public StoreBackend {
  public:
    std::optional<Json> load(const std::string& name) override { return peek(name); }
    bool save(const std::string& name, const Json& data) override {
        data_[name] = data;
        return true;
    }
    void remove(const std::string& name) override { data_.erase(name); }
    void setAside(const std::string& name, const std::string&) override {
        auto it = data_.find(name);
        if (it == data_.end()) return;
        data_[name + ".damaged"] = std::move(it->second);
        data_.erase(name);
        aside_ = name;
    }
    Aside takeAside(const std::string& name) override {
        if (aside_ != name) return Aside::None;
        aside_.clear();
        return Aside::Kept;
    }
    std::optional<Json> peek(const std::string& name) const {
        auto it = data_.find(name);
        if (it == data_.end()) return std::nullopt;
        return it->second;
    }

  private:
    std::map<std::string, Json> data_;
    std::string aside_;
};

class LocalStore {
  public:
    LocalStore(std::string name, StoreBackend* backend, TraceSink* trace);

    const std::string& name() const { return name_; }
    bool isEmpty() const { return data_.empty(); }
    const Json& data() const { return data_; }
    bool has(const std::string& key) const { return data_.contains(key); }
    // Sets a value in memory; flush() writes the store through to the device. A flush that
    // fails leaves the store as the device holds it (so nothing is offered that a restart
    // would not find) and tells the failure listener; the next flush tries again.
    void set(const std::string& key, Json value);
    bool flush();
    // Empties the store and removes it from the device.
    void clear();
    // The content cannot be used: the device's copy is kept aside (naming `why`) and the
    // store is empty.
    void setAside(const std::string& why);
    // Whether a store that could not be used was found since the last call, by the load
    // or by setAside(), and whether it was kept aside: for telling the player once.
    StoreBackend::Aside takeAside();
    // Called after every flush: whether it worked and, when not, the back end's words for
    // why ("the disk is full").
    void onFlushed(std::function<void(bool, const std::string&)> fn) { flushed_ = std::move(fn); }

    // Typed reads. A value of the wrong shape is refused: a trace line names the store
    // and key, and the answer is nullopt, never a crash.
    std::optional<double> getNumber(const std::string& key) const;
    std::optional<int> getInt(const std::string& key) const;
    std::optional<std::string> getString(const std::string& key) const;
    std::optional<Json> getArray(const std::string& key) const;

  private:
    void refuse(const std::string& key, const char* wanted) const;
    std::string name_;
    StoreBackend* backend_;
    TraceSink* trace_;
    Json data_ = Json::object();
    Json onDevice_ = Json::object();  // what the last load or successful flush left there
    StoreBackend::Aside aside_ = StoreBackend::Aside::None;
    std::function<void(bool, const std::string&)> flushed_;
};

}  // namespace qv
