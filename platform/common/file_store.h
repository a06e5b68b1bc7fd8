// Named stores as one JSON file each under a data folder, written through a temporary file,
// flushed and renamed, so a crash never leaves a half-written store.
#pragma once

#include <string>

#include "runtime/services.h"

namespace qv {

class FileStores : public StoreBackend {
public:
    FileStores(std::string folder, TraceSink* trace);
    std::optional<Json> load(const std::string& name) override;
    bool save(const std::string& name, const Json& data) override;
    void remove(const std::string& name) override;
    std::string pathOf(const std::string& name) const;

private:
    std::string folder_;
    TraceSink* trace_;
};

}  // namespace qv
