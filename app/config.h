// Settings: built-in defaults, then the user file (XDG config home), then --config.
#pragma once

#include <optional>
#include <string>

#include "shell/settings.h"

namespace qv {

// Returns the settings, or nullopt with a one-line reason naming the file and key.
std::optional<Settings> loadConfig(const std::string& explicitFile, std::string& error);

// Applies the text of one settings file (named `path` in messages) on top of `s`; false
// with the one-line reason, and `s` unchanged, when it is refused.
bool applySettingsText(const std::string& path, const std::string& text, Settings& s,
                       std::string& error);

}  // namespace qv
