#include "app/config.h"

#include <toml++/toml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {

namespace {

namespace fs = std::filesystem;

// The same rule the runtime applies before it opens an address.
bool webAddress(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    bool web = (starts("https://") && url.size() > 8) || (starts("http://") && url.size() > 7);
    for (char ch : url)
        if (static_cast<unsigned char>(ch) <= 0x20) return false;
    return web;
}

std::string oneLine(std::string s) {
    for (char& ch : s)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return s;
}

class Reader {
  public:
    Reader(std::string file, std::string& error) : file_(std::move(file)), error_(error) {}

    bool fail(const std::string& key, const std::string& why) {
        error_ = file_ + ": " + key + ": " + why;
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
        if (!webAddress(v)) return fail(key, "\"" + v + "\" is not an http or https address");
        out = v;
        return true;
    }

    bool walkthrough(const toml::node& n, Settings& s) {
        const auto* t = n.as_table();
        if (!t) return fail("walkthrough", "must be a table");
        for (const auto& [k, v] : *t) {
            std::string name(k.str()), key = "walkthrough." + name;
            int level = name == "level1" ? 1 : name == "level2" ? 2 : name == "level3" ? 3 : 0;
            if (!level) return fail(key, "unknown key (level1, level2 or level3)");
            if (!address(v, key, s.WalkIdArr[static_cast<size_t>(level)])) return false;
        }
        return true;
    }

    bool ads(const toml::node& n, Settings& s) {
        const auto* t = n.as_table();
        if (!t) return fail("ads", "must be a table");
        for (const auto& [k, v] : *t) {
            std::string name(k.str()), key = "ads." + name;
            if (name == "network") {
                std::string net;
                if (!string(v, key, net)) return false;
                if (net != "simulated" && net != "none")
                    return fail(key, "unknown ad network \"" + net + "\" (simulated or none)");
                s.adNetwork = net;
            } else if (name == "banner_unit") {
                if (!string(v, key, s.bannerUnit)) return false;
            } else if (name == "interstitial_unit") {
                if (!string(v, key, s.interstitialUnit)) return false;
            } else if (name == "rewarded_unit") {
                if (!string(v, key, s.rewardedUnit)) return false;
            } else {
                return fail(key, "unknown key");
            }
        }
        return true;
    }

    bool document(const toml::table& doc, Settings& s) {
        for (const auto& [k, v] : doc) {
            std::string name(k.str());
            if (name == "privacy_url") {
                if (!address(v, name, s.privacyUrl)) return false;
            } else if (name == "walkthrough") {
                if (!walkthrough(v, s)) return false;
            } else if (name == "ads") {
                if (!ads(v, s)) return false;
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

// Applies one settings file on top of `s`; nothing is changed when it is refused.
bool applyFile(const std::string& path, Settings& s, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    toml::table doc;
    try {
        doc = toml::parse(text.str(), path);
    } catch (const toml::parse_error& e) {
        const auto& at = e.source().begin;
        error = path + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                oneLine(std::string(e.description()));
        return false;
    }
    Settings next = s;
    Reader r(path, error);
    if (!r.document(doc, next)) return false;
    s = std::move(next);
    return true;
}

std::string userFile() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::string(x) + "/quorvel/settings.toml";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.config/quorvel/settings.toml";
    return "";
}

}  // namespace

std::optional<Settings> loadConfig(const std::string& explicitFile, std::string& error) {
    Settings s;
    std::string user = userFile();
    std::error_code ec;
    if (!user.empty() && fs::is_regular_file(user, ec) && !applyFile(user, s, error))
        return std::nullopt;
    if (!explicitFile.empty() && !applyFile(explicitFile, s, error)) return std::nullopt;
    return s;
}

}  // namespace qv
