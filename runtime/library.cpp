#include "runtime/library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

namespace qv {

namespace fs = std::filesystem;
using nlohmann::json;

const ClipDef* Library::clip(const std::string& name) const {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : &it->second;
}

const ArtDef* Library::art(const std::string& name) const {
    auto it = arts.find(name);
    return it == arts.end() ? nullptr : &it->second;
}

namespace {

// Thrown inside the loader only; loadLibrary turns it into a message.
struct Bad {
    std::string message;
};

[[noreturn]] void bad(const std::string& file, const std::string& clip, const std::string& what) {
    std::string m = file;
    if (!clip.empty()) m += ": clip '" + clip + "'";
    m += ": " + what;
    throw Bad{m};
}

bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

unsigned parseColor(const json& v, double* alpha, const std::string& file,
                    const std::string& clip) {
    if (!v.is_string()) bad(file, clip, "colour must be a string like \"#rrggbb\"");
    std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) bad(file, clip, "bad colour \"" + s + "\"");
    if (s[0] != '#') bad(file, clip, "bad colour \"" + s + "\"");
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i])))
            bad(file, clip, "bad colour \"" + s + "\"");
    unsigned rgb = static_cast<unsigned>(std::stoul(s.substr(1, 6), nullptr, 16));
    if (alpha) *alpha = s.size() == 9 ? std::stoul(s.substr(7, 2), nullptr, 16) / 255.0 : 1.0;
    return rgb;
}

double num(const json& o, const char* key, double fallback, const std::string& file,
           const std::string& clip) {
    if (!o.contains(key)) return fallback;
    if (!o[key].is_number()) bad(file, clip, std::string("'") + key + "' must be a number");
    return o[key].get<double>();
}

// Reads the intrinsic size of an SVG document from its root element.
bool svgSize(const std::string& svg, double& w, double& h) {
    auto start = svg.find("<svg");
    if (start == std::string::npos) return false;
    auto end = svg.find('>', start);
    if (end == std::string::npos) return false;
    std::string tag = svg.substr(start, end - start);
    auto attr = [&](const std::string& name, std::string& out) {
        std::regex re("[\\s]" + name + "\\s*=\\s*[\"']([^\"']*)[\"']");
        std::smatch m;
        if (std::regex_search(tag, m, re)) {
            out = m[1];
            return true;
        }
        return false;
    };
    std::string ws, hs, vb;
    auto number = [](const std::string& s, double& v) {
        try {
            size_t used = 0;
            v = std::stod(s, &used);
            std::string rest = s.substr(used);
            return rest.empty() || rest == "px";
        } catch (...) {
            return false;
        }
    };
    if (attr("width", ws) && attr("height", hs) && number(ws, w) && number(hs, h))
        return w > 0 && h > 0;
    if (attr("viewBox", vb)) {
        std::istringstream in(vb);
        double x, y;
        char sep;
        if (in >> x) {
            if (in.peek() == ',') in >> sep;
            in >> y;
            if (in.peek() == ',') in >> sep;
            in >> w;
            if (in.peek() == ',') in >> sep;
            in >> h;
            return in && w > 0 && h > 0;
        }
    }
    return false;
}

Placement parsePlacement(const json& c, const ClipDef& def, const std::string& file) {
    const std::string& cn = def.name;
    if (!c.is_object()) bad(file, cn, "every child must be an object");
    Placement p;
    int kinds = c.contains("clip") + c.contains("art") + c.contains("text") + c.contains("rect");
    if (kinds != 1)
        bad(file, cn, "a child needs exactly one of \"clip\", \"art\", \"text\", \"rect\"");
    if (c.contains("name")) {
        if (!c["name"].is_string()) bad(file, cn, "a child's \"name\" must be a string");
        p.name = c["name"].get<std::string>();
    }
    std::string who = p.name.empty() ? std::string("an unnamed child") : "child '" + p.name + "'";
    if (c.contains("clip")) {
        p.kind = Placement::Kind::Clip;
        if (c["clip"].is_string())
            p.symbol = c["clip"].get<std::string>();
        else if (!c["clip"].is_null())
            bad(file, cn, who + ": \"clip\" must be a clip name or null");
        if (p.name.empty()) bad(file, cn, "a placed clip needs a \"name\"");
    } else if (c.contains("art")) {
        p.kind = Placement::Kind::Art;
        if (!c["art"].is_string()) bad(file, cn, who + ": \"art\" must be an art name");
        p.symbol = c["art"].get<std::string>();
    } else if (c.contains("text")) {
        p.kind = Placement::Kind::Text;
        if (!c["text"].is_string()) bad(file, cn, who + ": \"text\" must be a string");
        p.text.text = c["text"].get<std::string>();
        p.text.width = num(c, "w", 100, file, cn);
        p.text.height = num(c, "h", 24, file, cn);
        p.text.size = num(c, "size", 18, file, cn);
        if (c.contains("color")) p.text.color = parseColor(c["color"], nullptr, file, cn);
        if (c.contains("font")) p.text.font = c["font"].get<std::string>();
        if (c.contains("bold")) p.text.bold = c["bold"].get<bool>();
        if (c.contains("align")) {
            p.text.align = c["align"].get<std::string>();
            if (p.text.align != "left" && p.text.align != "center" && p.text.align != "right")
                bad(file, cn, who + ": align must be left, center or right");
        }
    } else {
        p.kind = Placement::Kind::Rect;
        const json& r = c["rect"];
        if (!r.is_array() || r.size() != 2 || !r[0].is_number() || !r[1].is_number())
            bad(file, cn, who + ": \"rect\" must be [width, height]");
        p.rectW = r[0].get<double>();
        p.rectH = r[1].get<double>();
        if (p.rectW <= 0 || p.rectH <= 0) bad(file, cn, who + ": a rect needs a positive size");
        if (c.contains("fill")) p.fill = parseColor(c["fill"], &p.fillAlpha, file, cn);
        p.radius = num(c, "radius", 0, file, cn);
    }
    // Frame span.
    p.from = 1;
    p.to = def.frames;
    if (c.contains("frames")) {
        const json& f = c["frames"];
        if (f.is_number_integer()) {
            p.from = p.to = f.get<int>();
        } else if (f.is_array() && f.size() == 2 && f[0].is_number_integer() &&
                   f[1].is_number_integer()) {
            p.from = f[0].get<int>();
            p.to = f[1].get<int>();
        } else {
            bad(file, cn, who + ": \"frames\" must be a frame number or [first, last]");
        }
    }
    if (p.from < 1 || p.to > def.frames || p.from > p.to)
        bad(file, cn,
            who + ": frames " + std::to_string(p.from) + ".." + std::to_string(p.to) +
                " lie outside the timeline of " + std::to_string(def.frames) + " frames");
    // Transform: either one set of values, or keyframes.
    auto readKey = [&](const json& k, Keyframe base) {
        base.x = num(k, "x", base.x, file, cn);
        base.y = num(k, "y", base.y, file, cn);
        if (k.contains("scale")) {
            if (k["scale"].is_number())
                base.scaleX = base.scaleY = k["scale"].get<double>();
            else if (k["scale"].is_array() && k["scale"].size() == 2) {
                base.scaleX = k["scale"][0].get<double>();
                base.scaleY = k["scale"][1].get<double>();
            } else
                bad(file, cn, who + ": \"scale\" must be a number or [sx, sy]");
        }
        base.rotation = num(k, "rotation", base.rotation, file, cn);
        base.alpha = num(k, "alpha", base.alpha, file, cn);
        if (k.contains("tween")) base.tween = k["tween"].get<bool>();
        return base;
    };
    Keyframe first = readKey(c, Keyframe{});
    first.frame = p.from;
    p.keys.push_back(first);
    if (c.contains("keys")) {
        if (!c["keys"].is_array()) bad(file, cn, who + ": \"keys\" must be a list");
        p.keys.clear();
        Keyframe prev = first;
        for (const json& k : c["keys"]) {
            if (!k.is_object() || !k.contains("f") || !k["f"].is_number_integer())
                bad(file, cn, who + ": every key needs a frame \"f\"");
            Keyframe kf = readKey(k, prev);
            kf.tween = k.contains("tween") && k["tween"].get<bool>();
            kf.frame = k["f"].get<int>();
            if (kf.frame < p.from || kf.frame > p.to)
                bad(file, cn,
                    who + ": key at frame " + std::to_string(kf.frame) + " lies outside its span");
            if (!p.keys.empty() && kf.frame <= p.keys.back().frame)
                bad(file, cn, who + ": keys must be in increasing frame order");
            p.keys.push_back(kf);
            prev = kf;
        }
        if (p.keys.empty()) bad(file, cn, who + ": \"keys\" is empty");
        if (p.keys.front().frame != p.from)
            bad(file, cn, who + ": the first key must be at the first frame of its span");
    }
    if (c.contains("visible")) p.visible = c["visible"].get<bool>();
    if (c.contains("hand")) p.hand = c["hand"].get<bool>();
    if (c.contains("start")) p.startFrame = c["start"].get<int>();
    if (c.contains("glow")) {
        const json& gl = c["glow"];
        if (!gl.is_array()) bad(file, cn, who + ": \"glow\" must be a list");
        for (const json& g : gl) {
            GlowDef d;
            if (g.contains("color")) d.color = parseColor(g["color"], nullptr, file, cn);
            d.alpha = num(g, "alpha", 1, file, cn);
            if (g.contains("blur")) {
                if (g["blur"].is_number())
                    d.blurX = d.blurY = g["blur"].get<double>();
                else {
                    d.blurX = g["blur"][0].get<double>();
                    d.blurY = g["blur"][1].get<double>();
                }
            }
            d.strength = num(g, "strength", 2, file, cn);
            d.quality = static_cast<int>(num(g, "quality", 1, file, cn));
            if (g.contains("inner")) d.inner = g["inner"].get<bool>();
            p.glows.push_back(d);
        }
    }
    return p;
}

void parseDocument(const std::string& file, const std::string& text, const fs::path& folder,
                   Library& lib, bool& haveHeader) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        bad(file, "", std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) bad(file, "", "the document must be a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "library" && k != "sounds" && k != "arts" && k != "clips")
            bad(file, "", "unknown section \"" + k + "\"");
    }
    if (doc.contains("library")) {
        if (haveHeader) bad(file, "", "a second \"library\" section (only one file may set it)");
        haveHeader = true;
        const json& h = doc["library"];
        lib.fps = static_cast<int>(num(h, "fps", 24, file, ""));
        lib.width = static_cast<int>(num(h, "width", 800, file, ""));
        lib.height = static_cast<int>(num(h, "height", 480, file, ""));
        if (lib.fps < 1 || lib.fps > 120) bad(file, "", "fps must be 1..120");
        if (!h.contains("main") || !h["main"].is_string())
            bad(file, "", "\"library\" needs \"main\"");
        lib.main = h["main"].get<std::string>();
    }
    if (doc.contains("sounds")) {
        for (auto it = doc["sounds"].begin(); it != doc["sounds"].end(); ++it) {
            if (!it->is_string()) bad(file, "", "sound '" + it.key() + "' must name a file");
            fs::path p = folder / it->get<std::string>();
            if (!fs::exists(p))
                bad(file, "", "sound '" + it.key() + "': missing file " + p.string());
            lib.sounds[it.key()] = p.string();
        }
    }
    if (doc.contains("arts")) {
        for (auto it = doc["arts"].begin(); it != doc["arts"].end(); ++it) {
            ArtDef a;
            a.name = it.key();
            if (lib.arts.count(a.name)) bad(file, "", "art '" + a.name + "' is defined twice");
            const json& v = *it;
            if (v.is_string()) {
                a.file = (folder / v.get<std::string>()).string();
                if (!readFile(a.file, a.svg))
                    bad(file, "", "art '" + a.name + "': cannot read " + a.file);
            } else if (v.is_object() && (v.contains("svg") || v.contains("file"))) {
                if (v.contains("file")) {
                    a.file = (folder / v["file"].get<std::string>()).string();
                    if (!readFile(a.file, a.svg))
                        bad(file, "", "art '" + a.name + "': cannot read " + a.file);
                } else {
                    a.file = file;
                    a.svg = v["svg"].get<std::string>();
                }
                if (v.contains("origin")) {
                    a.originX = v["origin"][0].get<double>();
                    a.originY = v["origin"][1].get<double>();
                }
            } else {
                bad(file, "", "art '" + a.name + "' must be a file name or {\"svg\": ...}");
            }
            if (!svgSize(a.svg, a.width, a.height))
                bad(file, "",
                    "art '" + a.name + "': the SVG root needs width and height (or a viewBox)");
            lib.arts[a.name] = std::move(a);
        }
    }
    if (doc.contains("clips")) {
        if (!doc["clips"].is_object()) bad(file, "", "\"clips\" must be an object");
        for (auto it = doc["clips"].begin(); it != doc["clips"].end(); ++it) {
            ClipDef d;
            d.name = it.key();
            d.file = file;
            if (lib.clips.count(d.name))
                bad(file, d.name, "defined twice (also in " + lib.clips[d.name].file + ")");
            const json& c = *it;
            if (!c.is_object()) bad(file, d.name, "must be an object");
            d.frames = static_cast<int>(num(c, "frames", 1, file, d.name));
            if (d.frames < 1) bad(file, d.name, "needs at least one frame");
            if (c.contains("labels")) {
                if (!c["labels"].is_object())
                    bad(file, d.name, "\"labels\" must map label to frame");
                for (auto l = c["labels"].begin(); l != c["labels"].end(); ++l) {
                    if (!l->is_number_integer())
                        bad(file, d.name, "label '" + l.key() + "' needs a frame number");
                    int f = l->get<int>();
                    if (f < 1 || f > d.frames)
                        bad(file, d.name,
                            "label '" + l.key() + "' is on frame " + std::to_string(f) +
                                ", outside 1.." + std::to_string(d.frames));
                    if (d.frameLabels.count(f))
                        bad(file, d.name, "frame " + std::to_string(f) + " has two labels");
                    d.labels[l.key()] = f;
                    d.frameLabels[f] = l.key();
                }
            }
            if (c.contains("stops")) {
                for (const json& s : c["stops"]) {
                    if (!s.is_number_integer() || s.get<int>() < 1 || s.get<int>() > d.frames)
                        bad(file, d.name, "\"stops\" lists a frame outside the timeline");
                    d.stops.push_back(s.get<int>());
                }
            }
            if (c.contains("autoplay")) d.autoplay = c["autoplay"].get<bool>();
            if (c.contains("children")) {
                if (!c["children"].is_array()) bad(file, d.name, "\"children\" must be a list");
                for (const json& ch : c["children"])
                    d.children.push_back(parsePlacement(ch, d, file));
            }
            lib.clips[d.name] = std::move(d);
        }
    }
}

void validate(Library& lib) {
    if (lib.main.empty())
        bad("(library)", "", "no file has a \"library\" section naming the main clip");
    if (!lib.clip(lib.main)) bad("(library)", lib.main, "the main clip is not defined");
    for (auto& [name, d] : lib.clips) {
        std::map<std::string, std::pair<int, int>> spans;
        for (const Placement& p : d.children) {
            if (p.kind == Placement::Kind::Clip && !p.symbol.empty()) {
                const ClipDef* sym = lib.clip(p.symbol);
                if (!sym)
                    bad(d.file, name,
                        "child '" + p.name + "' uses an undefined clip '" + p.symbol + "'");
                if (p.startFrame < 1 || p.startFrame > sym->frames)
                    bad(d.file, name, "child '" + p.name + "' starts at a frame its clip lacks");
            }
            if (p.kind == Placement::Kind::Art && !lib.art(p.symbol))
                bad(d.file, name, "uses an undefined art '" + p.symbol + "'");
            if (!p.name.empty()) {
                // Two instances of one name may not be on the stage at the same frame.
                auto [it, fresh] = spans.emplace(p.name, std::make_pair(p.from, p.to));
                if (!fresh) {
                    bool overlap = p.from <= it->second.second && it->second.first <= p.to;
                    if (overlap)
                        bad(d.file, name, "two children named '" + p.name + "' share frames");
                    it->second = {std::min(it->second.first, p.from),
                                  std::max(it->second.second, p.to)};
                }
            }
        }
    }
    // A clip may not contain itself.
    std::map<std::string, int> state;
    std::function<void(const std::string&)> visit = [&](const std::string& n) {
        state[n] = 1;
        const ClipDef& d = lib.clips.at(n);
        for (const Placement& p : d.children) {
            if (p.kind != Placement::Kind::Clip || p.symbol.empty()) continue;
            if (state[p.symbol] == 1) bad(d.file, n, "contains itself through '" + p.symbol + "'");
            if (state[p.symbol] == 0) visit(p.symbol);
        }
        state[n] = 2;
    };
    for (auto& [n, d] : lib.clips)
        if (state[n] == 0) visit(n);
}

}  // namespace

LoadResult loadLibraryFromDocuments(const std::map<std::string, std::string>& documents,
                                    const std::string& folder) {
    auto lib = std::make_shared<Library>();
    lib->folder = folder;
    try {
        bool haveHeader = false;
        for (const auto& [file, text] : documents) {
            try {
                parseDocument(file, text, folder, *lib, haveHeader);
            } catch (const json::exception& e) {
                bad(file, "", std::string("a value has the wrong type: ") + e.what());
            }
        }
        validate(*lib);
    } catch (const Bad& b) {
        return {nullptr, b.message};
    } catch (const json::exception& e) {
        return {nullptr, std::string("asset library: ") + e.what()};
    }
    return {lib, ""};
}

LoadResult loadLibrary(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return {nullptr, folder + ": not an asset folder"};
    std::map<std::string, std::string> docs;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::string text;
        if (!readFile(p, text)) return {nullptr, p.string() + ": cannot be read"};
        docs[p.string()] = std::move(text);
    }
    if (docs.empty()) return {nullptr, folder + ": no .json files"};
    // Art and sound paths are relative to the file's own folder.
    auto lib = std::make_shared<Library>();
    lib->folder = folder;
    try {
        bool haveHeader = false;
        for (const auto& [file, text] : docs) {
            try {
                parseDocument(file, text, fs::path(file).parent_path(), *lib, haveHeader);
            } catch (const json::exception& e) {
                bad(file, "", std::string("a value has the wrong type: ") + e.what());
            }
        }
        validate(*lib);
    } catch (const Bad& b) {
        return {nullptr, b.message};
    } catch (const json::exception& e) {
        return {nullptr, std::string("asset library: ") + e.what()};
    }
    return {lib, ""};
}

}  // namespace qv
