#include "app/config.h"
// The TOML settings are read in their own change; for now the built-in defaults.
namespace qv {
std::optional<Settings> loadConfig(const std::string&, std::string&) { return Settings{}; }
}  // namespace qv
