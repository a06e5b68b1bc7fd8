// The checked reading of JSON documents that come from outside (level files, save stores):
// a parse that says in words what is wrong and where, and checks of each value's type and
// range whose faults name the file, the place and the fault ("file: where: what").
//
// Every message that shows a piece of the input shows it through quote() or excerpt():
// control characters escaped (one line, nothing sent to a terminal) and at most
// kExcerptLimit bytes of it, the cut marked.
#pragma once

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/safe_input.h"

namespace qv {

inline constexpr std::size_t kExcerptLimit = 60;

// `text` escaped as printable() does, cut after about `limit` bytes of it; a cut text ends
// in "... (N bytes)" with N the size of the whole.
std::string excerpt(std::string_view text, std::size_t limit = kExcerptLimit);
// The same between double quotes: "name", or "a long na"... (2000 bytes).
std::string quote(std::string_view text, std::size_t limit = kExcerptLimit);
// A number as a message shows it: whole numbers without a fraction, others as %g does.
std::string numberText(double d);

// What is wrong with `text` that the JSON library refused to parse with `e`, in words.
std::string jsonFault(const std::string& text, const nlohmann::json::exception& e);

// Parses `text` as an order-keeping JSON document nested at most kJsonDepthLimit deep.
// Nullopt with `error` set in words ("not valid JSON at line 3, column 7: ...", "nested
// deeper than 64 levels"), never the JSON library's codes nor more of the text than an
// excerpt.
std::optional<nlohmann::ordered_json> parseJsonDocument(const std::string& text,
                                                        std::string& error);

// What a check throws; the reader's entry point turns it into its one-line result.
struct JsonFault {
    std::string message;  // "file: where: what"
};

// The checks of one document's values. `where` is the place a message names ("scene 2",
// "zoom shot 1.5: close-up"); a value's own key is added to it where it helps.
class JsonChecks {
  public:
    using J = nlohmann::ordered_json;

    // `file` as messages name it (escaped here once).
    explicit JsonChecks(const std::string& file) : file_(printable(file)) {}

    const std::string& file() const { return file_; }

    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw JsonFault{file_ + ": " + where + ": " + what};
    }

    // `o` is an object holding only the keys `known`.
    void only(const J& o, const std::string& where, std::initializer_list<const char*> known) const;
    const J* find(const J& o, const char* key) const;

    // A whole number in lo..hi (a number with no fraction counts as whole).
    int wholeValue(const J& v, int lo, int hi, const std::string& where) const;
    // o[key] as wholeValue, or `fallback` when the key is absent.
    int whole(const J& o, const char* key, int fallback, int lo, int hi,
              const std::string& where) const;
    std::vector<int> wholes(const J& o, const char* key, int lo, int hi,
                            const std::string& where) const;
    double number(const J& o, const char* key, double fallback, const std::string& where) const;
    bool boolean(const J& o, const char* key, bool fallback, const std::string& where) const;
    std::string text(const J& o, const char* key, const std::string& fallback,
                     const std::string& where) const;
    // A list of strings at o[key] (empty when absent).
    std::vector<std::string> texts(const J& o, const char* key, const std::string& where) const;

  private:
    // o[key] of the type `is` tells, or `fallback` when absent; else the fault `must`.
    template <class T>
    T typed(const J& o, const char* key, T fallback, const std::string& where,
            bool (J::*is)() const noexcept, const char* must) const {
        const J* v = find(o, key);
        if (!v) return fallback;
        if (!(v->*is)()) fail(where, quote(key) + must);
        return v->get<T>();
    }

    std::string file_;
};

}  // namespace qv
