/*
 * Keeps a named set of key/value data in memory beside a second copy of what the device is known
 * to hold. Changes touch only the working copy until flush() writes the whole object through the
 * back end. Success moves the device copy forward, and failure rolls the working copy back to it.
 * The load and setAside() both feed one pending answer, which takeAside() hands out once. The
 * typed reads look at the working copy, so they also see values not yet flushed.
 */
#include "runtime/store.h"

#include <cmath>
#include <utility>

namespace qv {

LocalStore::LocalStore(std::string name, StoreBackend* backend, TraceSink* trace)
    : name_(std::move(name)), backend_(backend), trace_(trace) {
    if (backend_) {
        auto loaded = backend_->load(name_);
        if (loaded && loaded->is_object()) {
            data_ = std::move(*loaded);
        } else if (loaded) {
            if (trace_)
                trace_->line("store " + name_ + " is not a key/value object; starting empty");
            backend_->setAside(name_, "not a key/value object");
        }
        // Asked whatever load() returned, so content the back end put aside by itself while
        // loading is reported as well.
        aside_ = backend_->takeAside(name_);
    }
    onDevice_ = data_;
}

StoreBackend::Aside LocalStore::takeAside() {
    return std::exchange(aside_, StoreBackend::Aside::None);
}

void LocalStore::set(const std::string& key, Json value) {
    data_[key] = std::move(value);
}

// Without a back end a flush counts as a success, and the listener is told so.
bool LocalStore::flush() {
    if (!backend_ || backend_->save(name_, data_)) {
        onDevice_ = data_;
        if (flushed_) flushed_(true, "");
        return true;
    }
    // Drops every set() since the last load or successful flush, not just the latest one.
    data_ = onDevice_;
    if (flushed_) {
        std::string why = backend_->saveProblem();
        flushed_(false, why.empty() ? "the device refused it" : why);
    }
    return false;
}

void LocalStore::clear() {
    data_ = Json::object();
    onDevice_ = data_;
    if (backend_) backend_->remove(name_);
}

void LocalStore::setAside(const std::string& why) {
    data_ = Json::object();
    onDevice_ = data_;
    if (!backend_) return;
    backend_->setAside(name_, why);
    // A back end that cannot tell has its own way of keeping it (or none at all).
    StoreBackend::Aside a = backend_->takeAside(name_);
    aside_ = a == StoreBackend::Aside::None ? StoreBackend::Aside::Kept : a;
}

void LocalStore::refuse(const std::string& key, const char* wanted) const {
    if (trace_) trace_->line("store " + name_ + ": key " + key + " is not " + wanted + "; ignored");
}

std::optional<double> LocalStore::getNumber(const std::string& key) const {
    if (!data_.contains(key)) return std::nullopt;
    const Json& v = data_[key];
    if (!v.is_number()) {
        refuse(key, "a number");
        return std::nullopt;
    }
    return v.get<double>();
}

// Goes through getNumber(), so 3.0 is accepted as 3 while 3.5 is refused. NaN is refused too, as
// it differs even from its own truncation.
std::optional<int> LocalStore::getInt(const std::string& key) const {
    auto n = getNumber(key);
    if (!n) return std::nullopt;
    // Range first: casting an out-of-range double to an integer is undefined.
    if (*n > 2147483647.0 || *n < -2147483648.0 || *n != std::trunc(*n)) {
        refuse(key, "a whole number");
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

std::optional<std::string> LocalStore::getString(const std::string& key) const {
    if (!data_.contains(key)) return std::nullopt;
    const Json& v = data_[key];
    if (!v.is_string()) {
        refuse(key, "a string");
        return std::nullopt;
    }
    return v.get<std::string>();
}

std::optional<Json> LocalStore::getArray(const std::string& key) const {
    if (!data_.contains(key)) return std::nullopt;
    const Json& v = data_[key];
    if (!v.is_array()) {
        refuse(key, "a list");
        return std::nullopt;
    }
    return v;
}

}  // namespace qv
