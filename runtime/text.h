// Player text: the catalogues of a library, the device's choice of language, and the
// pseudo-language that shows untranslated or overflowing texts at once.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/library.h"

namespace qv {

// The language every catalogue is checked against and every fallback ends on.
inline constexpr const char* kBaseLanguage = "en";
// Not a catalogue: English made longer, accented and bracketed at load time.
inline constexpr const char* kPseudoLanguage = "qps";

// A text's named values: {"why", "the disk is full"} fills "{why}".
using TextArgs = std::vector<std::pair<std::string, std::string>>;

// The language tag of a POSIX locale or a browser tag, lower case with '-' between its
// parts: "de_DE.UTF-8" -> "de-de", "de-AT" -> "de-at", "C" and "POSIX" -> "".
std::string languageTag(const std::string& locale);

// The first wanted tag the library has a catalogue for: the tag itself, else its first
// part ("de-at" -> "de"); "qps" when asked for by name; English when nothing matches.
std::string pickLanguage(const Library& library, const std::vector<std::string>& wanted);

// The languages the environment asks for, best first: LANGUAGE's list (GNU), then LC_ALL,
// LC_MESSAGES and LANG, as POSIX orders them. `get` reads one variable ("" when unset).
std::vector<std::string> environmentLanguages(std::string (*get)(const char*));

// English made 40 % longer, with accented letters, inside brackets; "{name}" markers and
// line breaks are kept as they are.
std::string pseudoText(const std::string& english);

// Puts the named values into "{name}" markers; a marker without a value stays as it is.
std::string fillText(const std::string& pattern, const TextArgs& args);

// The "{name}" markers of a text, in order of appearance.
std::vector<std::string> textMarkers(const std::string& text);

}  // namespace qv
