// Reading what comes from outside the program (asset files, settings, saved stores) so that
// no file can hang, exhaust or crash the game: regular files only, read up to a limit;
// JSON nested only so deep; text shown in messages with its control characters escaped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "runtime/services.h"

namespace qv {

// Limits shared by the loaders.
inline constexpr std::size_t kAssetFileLimit = 16u << 20;  // an asset document, SVG or sound
inline constexpr std::size_t kStoreLimit = 1u << 20;       // a save store
inline constexpr std::size_t kSettingsLimit = 64u << 10;   // a settings file
inline constexpr int kJsonDepthLimit = 64;                 // arrays and objects inside each other

struct FileText {
    enum class Status { Ok, Missing, NotAFile, TooLarge, Unreadable } status = Status::Missing;
    std::string text;
    std::string why;  // for every status but Ok: what is wrong, without the path
};

// Reads a regular file (a symbolic link only when it leads to one) of at most `limit` bytes.
// FIFOs, devices and folders are refused without being opened.
FileText readRegularFile(const std::string& path, std::size_t limit);

// "1 MB", "64 KB", "1234 bytes": a limit as a message shows it.
std::string sizeText(std::size_t bytes);

// Parses JSON of at most `maxDepth` nested arrays and objects. Nullopt with `error` set when
// the text is not JSON or nests deeper (a deep value would drive the recursive copy and
// write of the JSON library into a stack overflow).
std::optional<Json> parseJson(const std::string& text, int maxDepth, std::string& error);

// The text with control characters (C0, DEL, C1), the line and paragraph separators and
// invalid UTF-8 bytes written as escapes (\n, \x1b, \u2028), so that a message built from
// it stays one line and sends nothing to a terminal.
std::string printable(const std::string& text);

// An http or https address with something after the scheme and no control, space or
// separator character, nor invalid UTF-8, anywhere in it.
bool webAddress(const std::string& url);

}  // namespace qv
