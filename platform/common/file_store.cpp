#include "platform/common/file_store.h"
// Implemented in its own change.
namespace qv {
FileStores::FileStores(std::string folder, TraceSink* trace) : folder_(std::move(folder)), trace_(trace) {}
std::optional<Json> FileStores::load(const std::string&) { return std::nullopt; }
bool FileStores::save(const std::string&, const Json&) { return false; }
void FileStores::remove(const std::string&) {}
std::string FileStores::pathOf(const std::string& name) const { return folder_ + "/" + name + ".json"; }
}  // namespace qv
