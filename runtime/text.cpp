/*
 * Turns the device's language wishes into one catalogue tag, and builds the texts shown to the
 * player. The environment's locale names pass through languageTag(), which brings them to the form
 * pickLanguage() compares with the library's catalogues. The other functions work on "{name}"
 * markers: one fills them, one lists them, and the pseudo-language leaves them untouched. Nothing
 * here keeps state between calls.
 */
#include "runtime/text.h"

#include <cctype>

namespace qv {

// A character that is neither alphanumeric nor a separator rejects the whole name, not just the
// rest of it: "de DE" gives "".
std::string languageTag(const std::string& locale) {
    std::string tag;
    for (char c : locale) {
        if (c == '.' || c == '@') break;  // the code set and the modifier say no language
        if (c == '_' || c == '-')
            tag += '-';
        else if (std::isalnum(static_cast<unsigned char>(c)))
            tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else
            return "";
    }
    if (tag == "c" || tag == "posix") return "";
    return tag;
}

// Each wish is tried in full and then by its first part before the next one is looked at. With
// catalogues "de" and "fr", the wishes "de-AT", "fr" give "de".
std::string pickLanguage(const Library& library, const std::vector<std::string>& wanted) {
    for (const std::string& w : wanted) {
        std::string tag = languageTag(w);
        if (tag.empty()) continue;
        if (tag == kPseudoLanguage) return tag;
        if (library.catalogues.count(tag)) return tag;
        std::string first = tag.substr(0, tag.find('-'));
        if (library.catalogues.count(first)) return first;
    }
    return kBaseLanguage;
}

std::vector<std::string> environmentLanguages(std::string (*get)(const char*)) {
    std::vector<std::string> out;
    // LANGUAGE counts only with a locale set: with "C" the C library ignores it too.
    std::string locale;
    // The first variable that is set decides alone, even when its value turns out to name no
    // language.
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = get(v);
        if (!locale.empty()) break;
    }
    if (languageTag(locale).empty()) return out;
    std::string list = get("LANGUAGE");
    std::size_t at = 0;
    // For "de:fr" the passes start at 0 and 3, and the next start, 6, is past the size of 5. Empty
    // entries, as in "de::fr", are skipped.
    while (at <= list.size() && !list.empty()) {
        std::size_t end = list.find(':', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) out.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    out.push_back(locale);
    return out;
}

namespace {

// Accented forms of the ASCII letters, all in the faces the game ships (the browser's font
// subsets hold them too: tools/web_site.py).
const char* accented(char c) {
    switch (c) {
        case 'a':
            return "\u00e5";
        case 'c':
            return "\u00e7";
        case 'e':
            return "\u00e9";
        case 'i':
            return "\u00ee";
        case 'n':
            return "\u00f1";
        case 'o':
            return "\u00f6";
        case 's':
            return "\u0161";
        case 'u':
            return "\u00fc";
        case 'y':
            return "\u00fd";
        case 'z':
            return "\u017e";
        case 'A':
            return "\u00c5";
        case 'C':
            return "\u00c7";
        case 'E':
            return "\u00c9";
        case 'I':
            return "\u00ce";
        case 'N':
            return "\u00d1";
        case 'O':
            return "\u00d6";
        case 'S':
            return "\u0160";
        case 'U':
            return "\u00dc";
        case 'Y':
            return "\u00dd";
        case 'Z':
            return "\u017d";
        default:
            return nullptr;
    }
}

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

}  // namespace

// "Play" counts 4 letters, so the padding is (4 * 4 + 9) / 10 = 2 characters, a space and a tilde.
// The division rounds up, so any non-empty text grows.
std::string pseudoText(const std::string& english) {
    std::string out = "[";
    std::size_t letters = 0;
    bool inMarker = false;
    for (char c : english) {
        // UTF-8 continuation bytes are not counted, so a character of several bytes lengthens the
        // padding only once.
        if (!continuationByte(c)) ++letters;
        if (c == '{') inMarker = true;
        const char* a = inMarker ? nullptr : accented(c);
        if (a)
            out += a;
        else
            out += c;
        if (c == '}') inMarker = false;
    }
    // The padding comes in short words, so that it wraps as a translation's words would.
    std::size_t pad = (letters * 4 + 9) / 10;
    for (std::size_t i = 0; i < pad; ++i) out += (i % 6 == 0) ? ' ' : '~';
    return out + "]";
}

// Inserted values are not scanned again, so a value that itself holds "{x}" appears literally. An
// opening brace without a closing one ends the search, and the rest is copied as it stands.
std::string fillText(const std::string& pattern, const TextArgs& args) {
    if (args.empty()) return pattern;
    std::string out;
    std::size_t at = 0;
    while (at < pattern.size()) {
        std::size_t open = pattern.find('{', at);
        std::size_t close = open == std::string::npos ? open : pattern.find('}', open);
        if (close == std::string::npos) break;
        out.append(pattern, at, open - at);
        std::string name = pattern.substr(open + 1, close - open - 1);
        const std::string* value = nullptr;
        // The loop runs to the end, so of two arguments with the same name the later one wins.
        for (const auto& [n, v] : args)
            if (n == name) value = &v;
        out += value ? *value : pattern.substr(open, close - open + 1);
        at = close + 1;
    }
    out.append(pattern, at, std::string::npos);
    return out;
}

std::vector<std::string> textMarkers(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (true) {
        std::size_t open = text.find('{', at);
        if (open == std::string::npos) break;
        std::size_t close = text.find('}', open);
        if (close == std::string::npos) break;
        out.push_back(text.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return out;
}

}  // namespace qv
