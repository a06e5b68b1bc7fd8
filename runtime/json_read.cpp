/*
 * Parses JSON text and reads typed values out of it, turning what goes wrong into a short message
 * for whoever wrote the document. parseJsonDocument catches the library's exceptions and its own
 * depth stop and reports through an error string, with jsonFault finding the line and column. The
 * JsonChecks methods then read single keys and hand a bad value to fail together with a `where`
 * that says which part of the document it sits in. They rely on fail not returning, since the code
 * after it assumes the check held.
 */
#include "runtime/json_read.h"

#include <algorithm>
#include <cstdio>

namespace qv {

namespace {

// Not derived from the library's exception type, so parseJsonDocument can tell its own stop from a
// syntax error.
struct TooDeep {};

// The length of the UTF-8 sequence that starts with byte b (1 for anything else).
std::size_t sequenceLength(unsigned char b) {
    // A stray continuation byte counts as 1, so a loop stepping by this length moves on even
    // through malformed text.
    return (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 1;
}

// The JSON library's own text without its code and without the input it quotes
// ("... - invalid literal; last read: '<input>'; expected value" keeps "- invalid literal;
// expected value").
std::string parseFault(const std::string& what) {
    std::string s = what;
    // The library's own position goes, as jsonFault writes one itself.
    if (size_t c = s.find("column "); c != std::string::npos)
        if (size_t colon = s.find(": ", c); colon != std::string::npos) s = s.substr(colon + 2);
    if (size_t lr = s.find("; last read: '"); lr != std::string::npos) {
        // Searched from the end because the quoted input may itself contain this text. The +1
        // below skips the closing quote and keeps "; expected ...".
        size_t expected = s.rfind("'; expected ");
        s = expected != std::string::npos && expected >= lr
                ? s.substr(0, lr) + s.substr(expected + 1)
                : s.substr(0, lr);
    }
    return excerpt(s, 120);
}

}  // namespace

// Works for ordered_json too, as both JSON types share one exception class.
std::string jsonFault(const std::string& text, const nlohmann::json::exception& e) {
    if (const auto* p = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
        // byte is 1-based: the character the parser stopped at (one past the end at its end).
        std::size_t at = p->byte == 0 ? 0 : std::min<std::size_t>(p->byte - 1, text.size());
        std::size_t line = 1, lineStart = 0;
        for (std::size_t i = 0; i < at; ++i)
            if (text[i] == '\n') ++line, lineStart = i + 1;
        std::string out = "not valid JSON at line " + std::to_string(line) + ", column " +
                          std::to_string(at - lineStart + 1) + ": " + parseFault(p->what());
        if (at < text.size())
            out += " (at " + qv::quote(std::string_view(text).substr(at), 20) + ")";
        return out;
    }
    if (dynamic_cast<const nlohmann::json::out_of_range*>(&e))
        return "not valid JSON: a number is too large to be read";
    return "not valid JSON";
}

// The limit is in bytes of the input; the "..." comes on top of it. With limit 4, "abcé" followed
// by more gives "abc...", since é needs bytes 4 and 5.
std::string excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return printable(std::string(text));
    // Cut before the sequence that would cross the limit, so no character is split.
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t n = sequenceLength(static_cast<unsigned char>(text[end]));
        if (end + n > limit) break;
        end += n;
    }
    return printable(std::string(text.substr(0, end))) + "...";
}

std::string quote(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return "\"" + printable(std::string(text)) + "\"";
    std::string cut = excerpt(text, limit);
    // The text is over the limit here, so excerpt has ended it with "..."; those three characters
    // move outside the closing quote.
    return "\"" + cut.substr(0, cut.size() - 3) + "\"...";
}

std::string numberText(double d) {
    // Whole values print without a fraction or exponent, and the bound keeps the cast within long
    // long. Others get six significant digits: 1234567.5 becomes 1.23457e+06.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// On failure returns nullopt with error set; on success error is left as it was.
std::optional<nlohmann::ordered_json> parseJsonDocument(const std::string& text,
                                                        std::string& error) {
    using J = nlohmann::ordered_json;
    // The callback sees the depth of every array and object as it opens; stopping there
    // keeps the parse itself from going further (the copies and writes of a value recurse).
    J::parser_callback_t limit = [](int depth, J::parse_event_t event, J&) {
        // The outermost container opens at depth 0, so exactly kJsonDepthLimit nested levels are
        // accepted.
        if ((event == J::parse_event_t::object_start || event == J::parse_event_t::array_start) &&
            depth >= kJsonDepthLimit)
            throw TooDeep{};
        return true;
    };
    try {
        return J::parse(text, limit);
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(kJsonDepthLimit) + " levels";
    } catch (const J::exception& e) {
        error = jsonFault(text, e);
    }
    return std::nullopt;
}

void JsonChecks::only(const J& o, const std::string& where,
                      std::initializer_list<const char*> known) const {
    if (!o.is_object()) fail(where, "must be an object");
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (ok) continue;
        std::string list;
        for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
        fail(where, "unknown key " + qv::quote(it.key()) + " (known: " + list + ")");
    }
}

// Null both for an absent key and for a non-object. A key holding JSON null is found, so whole()
// rejects it instead of using the fallback.
const JsonChecks::J* JsonChecks::find(const J& o, const char* key) const {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

int JsonChecks::wholeValue(const J& v, int lo, int hi, const std::string& where) const {
    // Accepts 3.0 as well as 3, but not 2.5.
    if (!v.is_number_integer() &&
        !(v.is_number() && v.get<double>() == std::floor(v.get<double>())))
        fail(where, "must be a whole number");
    double d = v.get<double>();
    // Compared as double before the cast, so a value too big for int is reported and not
    // converted.
    if (d < lo || d > hi)
        fail(where, numberText(d) + " is out of range (" + std::to_string(lo) + ".." +
                        std::to_string(hi) + ")");
    return static_cast<int>(d);
}

// The fallback is returned as given, without a range check.
int JsonChecks::whole(const J& o, const char* key, int fallback, int lo, int hi,
                      const std::string& where) const {
    const J* v = find(o, key);
    return v ? wholeValue(*v, lo, hi, where + ": " + qv::quote(key)) : fallback;
}

// A missing key and an empty list both give an empty result. Messages number the entries from 1.
std::vector<int> JsonChecks::wholes(const J& o, const char* key, int lo, int hi,
                                    const std::string& where) const {
    std::vector<int> out;
    const J* v = find(o, key);
    if (!v) return out;
    if (!v->is_array()) fail(where, qv::quote(key) + " must be a list");
    for (size_t i = 0; i < v->size(); ++i)
        out.push_back(wholeValue(
            (*v)[i], lo, hi, where + ": " + qv::quote(key) + " entry " + std::to_string(i + 1)));
    return out;
}

double JsonChecks::number(const J& o, const char* key, double fallback,
                          const std::string& where) const {
    return typed(o, key, fallback, where, &J::is_number, " must be a number");
}

bool JsonChecks::boolean(const J& o, const char* key, bool fallback,
                         const std::string& where) const {
    return typed(o, key, fallback, where, &J::is_boolean, " must be true or false");
}

std::string JsonChecks::text(const J& o, const char* key, const std::string& fallback,
                             const std::string& where) const {
    return typed(o, key, fallback, where, &J::is_string, " must be a string");
}

// Empty strings and repeated names are kept as they stand.
std::vector<std::string> JsonChecks::texts(const J& o, const char* key,
                                           const std::string& where) const {
    std::vector<std::string> out;
    const J* v = find(o, key);
    if (!v) return out;
    if (!v->is_array()) fail(where, qv::quote(key) + " must be a list of names");
    for (const J& x : *v) {
        if (!x.is_string()) fail(where, qv::quote(key) + " entries are names");
        out.push_back(x.get<std::string>());
    }
    return out;
}

}  // namespace qv
