/*
 * Reads TOML settings files into a Settings value, refusing the first wrong value with a one-line
 * error, and writes the window's state back into the user's file. Text passes through
 * applySettingsText, which measures its nesting, parses it, and lets SettingsReader fill a copy
 * that replaces the caller's settings only when the whole document is accepted. loadConfig runs
 * the user file and then the explicit file through that path on one Settings, so a later file
 * overrides just the keys it names. rememberWindow edits the user file as lines of text and
 * reparses the result before replacing it.
 */
#include "app/config.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "runtime/json_read.h"
#include "runtime/safe_input.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// Tables, arrays and dotted key parts inside each other. The TOML parser and the tables it
// builds recurse once per level, so a key of thousands of dotted parts would overflow the
// stack; the text is measured before it is parsed. Settings need three levels.
constexpr int kTomlDepthLimit = 32;

// The deepest nesting in `text`, and its line: dotted parts of keys and table headers plus
// the arrays and inline tables their values open. Strings and comments are stepped over.
// Counts what a parse would build, or more on text that does not parse.
int tomlDepth(const std::string& text, int& line) {
    struct Open {
        char kind;  // '[' or '{'
        int depth;  // the depth of the container itself
    };
    // Containers still open, innermost last. They are kept on the heap, so measuring deep text
    // cannot itself run out of stack.
    std::vector<Open> open;
    // header is the depth of the current table, parts the key parts counted so far, slot the depth
    // of the value about to be read, and at the line number. For "[ads]" and then "x.y = [1]",
    // header is 1, the dot makes parts 2, "=" puts slot at 1 + 2 = 3, and "[" opens an array at 3
    // whose elements lie at 4, the result.
    int deepest = 0, header = 0, parts = 1, slot = 0, at = 1;
    bool key = true, inHeader = false;
    // Only a strictly deeper level moves line, so it ends as the line that first reaches the
    // maximum.
    auto note = [&](int d) {
        if (d > deepest) {
            deepest = d;
            line = at;
        }
    };
    auto base = [&] { return open.empty() ? header : open.back().depth; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++at;
            // A line end starts a new key only outside containers; within a multi-line array the
            // text is still values, where the dot of 1.5 must not count as a key part.
            if (open.empty()) key = true, parts = 1;
        } else if (c == '#') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '"' || c == '\'') {
            bool multi = text.compare(i, 3, std::string(3, c)) == 0;
            std::size_t end = i + (multi ? 3 : 1);
            while (end < text.size()) {
                // Only double-quoted strings have escapes, so \" does not end one, while a
                // backslash between single quotes is plain text.
                if (c == '"' && text[end] == '\\') {
                    end += 2;
                    continue;
                }
                if (text[end] == '\n') ++at;
                if (multi ? text.compare(end, 3, std::string(3, c)) == 0 : text[end] == c) break;
                ++end;
            }
            // Leaves i on the last character of the closing quote, as the loop steps on by one;
            // the min holds it within the text when the string is never closed.
            i = std::min(text.size(), end + (multi ? 3 : 1)) - 1;
        } else if (c == '.' && (key || inHeader)) {
            note(base() + ++parts);
        } else if (c == '[' && key && open.empty() && !inHeader) {
            // A table header "[a.b]" or "[[a.b]]" (one level more: its array).
            inHeader = true;
            parts = 1;
            if (i + 1 < text.size() && text[i + 1] == '[') ++i, ++parts;
            // Headers name their path from the root, so the previous table's depth must not count.
            header = 0;
        } else if (c == ']' && inHeader) {
            if (i + 1 < text.size() && text[i + 1] == ']') ++i;
            header = parts;
            note(header);
            inHeader = false;
            key = false;
        } else if (c == '=' && key) {
            slot = base() + parts;
            note(slot);
            key = false;
        } else if (c == '[' || c == '{') {
            open.push_back({c, slot});
            if (c == '{') {
                key = true;
                parts = 1;
            } else {
                // Elements lie one level below their array, so [[1]] as the value of a top-level
                // key measures 3.
                slot = slot + 1;
                note(slot);
            }
        } else if (c == ',' && !open.empty()) {
            if (open.back().kind == '{') {
                key = true;
                parts = 1;
            } else {
                slot = open.back().depth + 1;
            }
        } else if ((c == ']' || c == '}') && !open.empty()) {
            open.pop_back();
            key = false;
            if (!open.empty() && open.back().kind == '[') slot = open.back().depth + 1;
        }
    }
    return deepest;
}

// A client id of the web ad network: "ca-pub-" and 16 digits as issued (any count accepted).
bool publisherId(const std::string& id) {
    const std::string prefix = "ca-pub-";
    if (id.size() <= prefix.size() || id.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(id.begin() + long(prefix.size()), id.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the settings file's values; the first wrong one stops it with "file: key: why".
class SettingsReader {
  public:
    SettingsReader(std::string file, std::string& error) : file_(std::move(file)), error_(error) {}

    // The one place error_ is set. It returns false so that a check can refuse and report in one
    // return statement.
    bool fail(const std::string& key, const std::string& why) {
        error_ = printable(file_) + ": " + excerpt(key) + ": " + why;
        return false;
    }

    bool string(const toml::node& n, const std::string& key, std::string& out) {
        const auto* v = n.as_string();
        if (!v) return fail(key, "must be a string");
        out = v->get();
        return true;
    }

    bool address(const toml::node& n, const std::string& key, std::string& out) {
        std::string v;
        if (!string(n, key, v)) return false;
        if (!webAddress(v)) return fail(key, quote(v) + " is not an http or https address");
        out = v;
        return true;
    }

    // Each key of the table `title` through `each(key, "title.key", value)`.
    template <class Each>
    bool table(const toml::node& n, const std::string& title, Each each) {
        const auto* t = n.as_table();
        if (!t) return fail(title, "must be a table");
        // toml++ keeps a table's keys sorted, so of two wrong keys the one reported is the first
        // by name, not by place in the file.
        for (const auto& [k, v] : *t) {
            std::string name(k.str());
            if (!each(name, title + "." + name, v)) return false;
        }
        return true;
    }

    // A language tag such as "de" or "pt-BR", or "" for the device's language.
    bool language(const toml::node& n, const std::string& key, std::string& out) {
        std::string v;
        if (!string(n, key, v)) return false;
        bool ok = v.size() <= 16;
        for (std::size_t i = 0; i < v.size() && ok; ++i) {
            char c = v[i];
            // Separators may not stand at either end: "pt-BR" passes, "-de" and "de-" do not. The
            // cast is needed because isalnum is undefined for negative char values.
            ok = std::isalnum(static_cast<unsigned char>(c)) ||
                 ((c == '-' || c == '_') && i > 0 && i + 1 < v.size());
        }
        if (!ok) return fail(key, quote(v) + " is not a language tag such as \"de\"");
        out = v;
        return true;
    }

    bool walkthrough(const toml::node& n, Settings& s) {
        return table(n, "walkthrough",
                     [&](const std::string& name, const std::string& key, const toml::node& v) {
                         // level<N> for any level number the level list may name (1..99).
                         int level = 0;
                         // One or two digits without a leading zero. "level12" has 7 characters
                         // and builds level as 1, then 1 * 10 + 2 = 12; "level0", "level07" and
                         // "level100" are refused. The index used below thus stays within 1 to 99.
                         bool named = name.size() > 5 && name.size() <= 7 &&
                                      name.rfind("level", 0) == 0 && name[5] != '0';
                         for (std::size_t i = 5; named && i < name.size(); ++i) {
                             named = name[i] >= '0' && name[i] <= '9';
                             level = level * 10 + (name[i] - '0');
                         }
                         if (!named) return fail(key, "unknown key (level1 .. level99)");
                         return address(v, key, s.WalkIdArr[level]);
                     });
    }

    bool ads(const toml::node& n, Settings& s) {
        // Values go straight into s, even if a later key is then refused; applySettingsText passes
        // a copy, so a half-filled one is dropped.
        return table(
            n, "ads", [&](const std::string& name, const std::string& key, const toml::node& v) {
                if (name == "network") {
                    std::string net;
                    if (!string(v, key, net)) return false;
                    if (net != "simulated" && net != "web" && net != "none")
                        return fail(
                            key, "unknown ad network " + quote(net) + " (simulated, web or none)");
                    s.adNetwork = net;
                } else if (name == "publisher") {
                    std::string id;
                    if (!string(v, key, id)) return false;
                    // An empty id is allowed and stored, which lets a later file clear one set
                    // earlier.
                    if (!id.empty() && !publisherId(id))
                        return fail(key, quote(id) + " is not a publisher id (ca-pub- and digits)");
                    s.adPublisher = id;
                } else if (name == "script") {
                    if (!address(v, key, s.adScript)) return false;
                } else if (name == "test") {
                    if (!boolean(v, key, s.adTest)) return false;
                } else if (name == "banner_unit") {
                    if (!string(v, key, s.bannerUnit)) return false;
                } else if (name == "interstitial_unit") {
                    if (!string(v, key, s.interstitialUnit)) return false;
                } else if (name == "rewarded_unit") {
                    if (!string(v, key, s.rewardedUnit)) return false;
                } else {
                    return fail(key, "unknown key");
                }
                return true;
            });
    }

    bool boolean(const toml::node& n, const std::string& key, bool& out) {
        const auto* v = n.as_boolean();
        if (!v) return fail(key, "must be true or false");
        out = v->get();
        return true;
    }

    bool side(const toml::node& n, const std::string& key, int& out) {
        const auto* v = n.as_integer();
        // The range is tested on TOML's 64-bit integer, before the cast to int could cut it. A
        // float such as 800.0 is not an integer node and is refused too.
        if (!v || v->get() < kMinWindowSide || v->get() > kMaxWindowSide)
            return fail(key, "must be a whole number from " + std::to_string(kMinWindowSide) +
                                 " to " + std::to_string(kMaxWindowSide));
        out = int(v->get());
        return true;
    }

    bool window(const toml::node& n, Settings& s) {
        return table(n, "window",
                     [&](const std::string& name, const std::string& key, const toml::node& v) {
                         return name == "width"         ? side(v, key, s.window.width)
                                : name == "height"      ? side(v, key, s.window.height)
                                : name == "fullscreen"  ? boolean(v, key, s.window.fullscreen)
                                : name == "accelerated" ? boolean(v, key, s.window.accelerated)
                                                        : fail(key, "unknown key");
                     });
    }

    bool document(const toml::table& doc, Settings& s) {
        for (const auto& [k, v] : doc) {
            std::string name(k.str());
            if (name == "privacy_url") {
                if (!address(v, name, s.privacyUrl)) return false;
            } else if (name == "language") {
                if (!language(v, name, s.language)) return false;
            } else if (name == "walkthrough") {
                if (!walkthrough(v, s)) return false;
            } else if (name == "ads") {
                if (!ads(v, s)) return false;
            } else if (name == "window") {
                if (!window(v, s)) return false;
            } else {
                return fail(name, "unknown key");
            }
        }
        return true;
    }

  private:
    std::string file_;
    std::string& error_;
};

bool applyFile(const std::string& path, Settings& s, std::string& error) {
    FileText file = readRegularFile(path, kSettingsLimit);
    if (file.status != FileText::Status::Ok) {
        error = printable(path) + ": " + file.why;
        return false;
    }
    return applySettingsText(path, file.text, s, error);
}

// The lines of `text` with the window's keys set in its [window] table (added at the end
// when there is none); everything else stays as it was.
std::string withWindow(const std::string& text, const Settings::Window& w) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Text after the last line break counts as a line, and each line is written back with a line
    // break, so a file without a final one gains it.
    while (from < text.size()) {
        std::size_t nl = text.find('\n', from);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(from, nl - from));
        from = nl + 1;
    }
    auto trimmed = [](const std::string& l) {
        size_t a = l.find_first_not_of(" \t");
        return a == std::string::npos ? std::string() : l.substr(a);
    };
    auto header = [&](const std::string& l) { return trimmed(l).rfind('[', 0) == 0; };
    auto isWindow = [&](const std::string& l) {
        std::string t = trimmed(l);
        // The closing bracket is part of the match, so [window.x] is not taken for the table; 8 is
        // the length of "[window]", and only a comment may follow it.
        if (t.rfind("[window]", 0) != 0) return false;
        std::string rest = trimmed(t.substr(8));
        return rest.empty() || rest[0] == '#';
    };
    const std::pair<std::string, std::string> keys[] = {
        {"width", std::to_string(w.width)},
        {"height", std::to_string(w.height)},
        {"fullscreen", w.fullscreen ? "true" : "false"}};
    size_t at = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (isWindow(lines[i])) at = i;
    if (at == lines.size()) {
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
        lines.emplace_back("[window]");
        at = lines.size() - 1;
    }
    size_t end = at + 1;
    while (end < lines.size() && !header(lines[end])) ++end;
    // New keys go after the table's last line that says anything.
    while (end > at + 1 && trimmed(lines[end - 1]).empty()) --end;
    for (const auto& [key, value] : keys) {
        bool found = false;
        for (size_t i = at + 1; i < end; ++i) {
            std::string t = trimmed(lines[i]);
            if (t.rfind(key, 0) != 0) continue;
            std::string rest = trimmed(t.substr(key.size()));
            // Without this test, a longer key that merely starts with one of these names would be
            // overwritten.
            if (rest.empty() || rest[0] != '=') continue;
            // The values are numbers and booleans, so a '#' starts the line's comment, kept.
            size_t hash = rest.find('#');
            // With a width of 1024, "width = 800 # wide" becomes "width = 1024 # wide"; any
            // indentation is dropped.
            lines[i] = key + " = " + value;
            if (hash != std::string::npos) lines[i] += " " + rest.substr(hash);
            found = true;
        }
        // end moves past each inserted line, so missing keys come out in the order of keys, and
        // the next search covers them.
        if (!found) lines.insert(lines.begin() + long(end++), key + " = " + value);
    }
    std::string out;
    for (const auto& l : lines) out += l + '\n';
    return out;
}

// An empty variable counts as unset. With neither set the result is "", which loadConfig takes as
// no user file and rememberWindow as an error.
std::string userFile() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::string(x) + "/quorvel/settings.toml";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.config/quorvel/settings.toml";
    return "";
}

}  // namespace

bool applySettingsText(const std::string& path, const std::string& text, Settings& s,
                       std::string& error) {
    int line = 0;
    if (tomlDepth(text, line) > kTomlDepthLimit) {
        error = printable(path) + ":" + std::to_string(line) + ": nested deeper than " +
                std::to_string(kTomlDepthLimit) + " levels (tables, arrays and dotted keys)";
        return false;
    }
    toml::table doc;
    try {
        doc = toml::parse(text, path);
    } catch (const toml::parse_error& e) {
        const auto& at = e.source().begin;
        error = printable(path) + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                ": " + printable(std::string(e.description()));
        return false;
    }
    Settings next = s;
    SettingsReader r(path, error);
    if (!r.document(doc, next)) return false;
    s = std::move(next);
    return true;
}

bool rememberWindow(const Settings::Window& window, std::string& error) {
    std::string path = userFile();
    if (path.empty()) {
        error = "no folder for the user settings (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    std::string text;
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling one counts as existing and goes to
    // readRegularFile instead of being taken for a missing file.
    bool exists = fs::exists(fs::symlink_status(path, ec));
    if (exists) {
        FileText file = readRegularFile(path, kSettingsLimit);
        if (file.status != FileText::Status::Ok) {
            error = printable(path) + ": " + file.why;
            return false;
        }
        text = file.text;
    }
    std::string next = withWindow(text, window);
    // What the next start reads must be what is remembered, and the rest unchanged.
    Settings before, after;
    if (exists && !applySettingsText(path, text, before, error)) return false;
    // Both parses start from default Settings, so their results differ only by the two texts. A
    // side outside 100 to 32768 is refused here, before a file that the next start would reject is
    // written.
    if (!applySettingsText(path, next, after, error)) return false;
    // accelerated stays as the file has it: withWindow does not write it, so window.accelerated is
    // left out of the comparison.
    Settings expected = before;
    expected.window.width = window.width;
    expected.window.height = window.height;
    expected.window.fullscreen = window.fullscreen;
    // Catches text the line editing misreads, for example when the last "[window]" line lies
    // inside a multi-line string and the keys would land in that string.
    if (!(after == expected)) {
        error = printable(path) + ": window: its keys are written in a way this cannot change";
        return false;
    }
    if (next == text) return true;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Through a temporary file, so a crash never leaves half a settings file.
    std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(next.data(), 1, next.size(), f) == next.size();
    // fclose comes first so that it runs even after a failed write; its result counts because
    // buffered bytes may be written only then.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (ok) {
        // The temporary file lies in the same folder, so the rename stays within one file system
        // and replaces the old file in one step.
        fs::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(tmp, ec);
        error = printable(path) + ": cannot be written";
        return false;
    }
    return true;
}

std::optional<Settings> loadConfig(const std::string& explicitFile, std::string& error,
                                   const Settings& defaults) {
    Settings s = defaults;
    std::string user = userFile();
    // The user file is optional; anything else at its path is refused like a bad file.
    std::error_code ec;
    if (!user.empty() && fs::exists(fs::symlink_status(user, ec)) && !applyFile(user, s, error))
        return std::nullopt;
    // No existence test here: a file asked for by name must be readable. It comes second, so its
    // keys win over the user file's.
    if (!explicitFile.empty() && !applyFile(explicitFile, s, error)) return std::nullopt;
    return s;
}

}  // namespace qv
