// Settings: built-in defaults, then the user file (XDG config home), then --config.
#pragma once

#include <optional>
#include <string>

#include "shell/settings.h"

namespace qv {

// Returns the settings (the files applied on top of `defaults`), or nullopt with a one-line
// reason naming the file and key.
std::optional<Settings> loadConfig(const std::string& explicitFile, std::string& error,
                                   const Settings& defaults = {});

// Applies the text of one settings file (named `path` in messages) on top of `s`; false
// with the one-line reason, and `s` unchanged, when it is refused.
bool applySettingsText(const std::string& path, const std::string& text, Settings& s,
                       std::string& error);

// Puts the window's size and fullscreen state into the user file (made if missing), every
// other line of it kept as it stands. Nothing is written, and false comes back with a
// one-line reason, when the file could not be read back the same afterwards.
bool rememberWindow(const Settings::Window& window, std::string& error);

// The window sizes a settings file may give.
constexpr int kMinWindowSide = 100, kMaxWindowSide = 32768;

}  // namespace qv
