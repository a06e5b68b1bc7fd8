// Named stores as one JSON file each under a data folder, written through a temporary file,
// flushed and renamed, so a crash never leaves a half-written store.
#pragma once

#include <optional>
#include <string>

#include "platform/common/store_aside.h"
#include "runtime/services.h"

namespace qv {

// The checks every store back end makes: a stored text is a JSON object of at most 1 MB
// nested at most 64 levels deep, else nullopt and `why` says what it is ("not JSON", "not a
// JSON object", "larger than 1 MB", "nested deeper than 64 levels").
std::optional<Json> parseStore(const std::string& text, std::string& why);
// The text a store is kept as; nullopt (and why) when a value cannot be written or the text
// would be too large to be read back.
std::optional<std::string> storeText(const Json& data, std::string& why);

class FileStores : public CheckedStores {
  public:
    // The folder (and its parents) is created on the first save.
    FileStores(std::string folder, TraceSink* trace);

    // A missing store answers nullopt. A store that cannot be read, is not a regular file,
    // is larger than 1 MB, is not JSON, nests deeper than 64 levels or is not a JSON object
    // is moved aside to "<name>.json.damaged" (".damaged.2", ".damaged.3", ...
    // when that exists), with a trace line, and also answers nullopt.
    std::optional<Json> load(const std::string& name) override;
    // Writes a temporary file beside the store, flushes it, renames it over the store and
    // flushes the folder; on any failure the old store stays as it was.
    bool save(const std::string& name, const Json& data) override;
    void remove(const std::string& name) override;
    // Moves the store aside as load() does with a damaged one.
    void setAside(const std::string& name, const std::string& why) override;

    // The stored object without side effects: nullopt when the store is missing or damaged
    // (nothing is moved aside).
    std::optional<Json> peek(const std::string& name) const;

    // Letters, digits, '_', '-' and '.', not starting with a dot: such a name always stays
    // one file inside the folder.
    static bool validName(const std::string& name);
    std::string pathOf(const std::string& name) const;
    const std::string& folder() const { return folder_; }

  private:
    std::string tempPathOf(const std::string& name) const;
    bool refuse(const std::string& name) const;
    bool saveFailed(const std::string& name, const std::string& why, int err);
    void moveAside(const std::string& name, const std::string& why);

    std::string folder_;
};

}  // namespace qv
