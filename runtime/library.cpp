/*
 * Builds a Library of clips, arts, sounds, levels and catalogues from a folder's JSON documents or
 * from a pack. load() parses document after document into one Library and checks the references
 * between definitions afterwards, since they may cross files. A pack with a compiled form skips
 * that parsing: its clips are passed over at the start and decoded when first asked for, under a
 * mutex. Faults inside the loader are thrown as Bad and become the error text of a result at the
 * entry points. packLibrary writes a pack and first compares the compiled form with what the
 * documents give.
 */
#include "runtime/library.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "runtime/json_read.h"
#include "runtime/pack.h"
#include "runtime/safe_input.h"
#include "runtime/text.h"

namespace qv {

namespace fs = std::filesystem;
using nlohmann::json;

// What a library opened from a compiled pack still has to decode: the bytes of a clip's body, by
// clip name, until that clip is asked for. The views point into memory the pack owns, which is why
// the pack is held here too. The mutex is held while an entry moves from this map to
// Library::clips, as that happens inside const calls.
struct Library::UnreadClips {
    std::mutex mutex;
    std::shared_ptr<const Pack> pack;  // holds the bytes
    std::map<std::string, std::string_view, std::less<>> bytes;
};

const ClipDef* Library::clip(const std::string& name) const {
    // Without unread clips the map was filled during loading and no longer changes, so it is
    // looked up without a lock. With them a const call can still add to the map, and the lookup
    // must go through readClip's lock.
    if (!unreadClips) {
        auto it = clips.find(name);
        return it == clips.end() ? nullptr : &it->second;
    }
    return readClip(name);
}

const std::map<std::string, ClipDef>& Library::allClips() const {
    if (unreadClips) {
        // The names are copied out first: readClip takes the same mutex, which may not be locked
        // twice by one thread, and it erases from the map that would be walked here.
        std::vector<std::string> names;
        {
            std::lock_guard<std::mutex> lock(unreadClips->mutex);
            for (const auto& [name, bytes] : unreadClips->bytes) names.push_back(name);
        }
        for (const std::string& name : names) readClip(name);
    }
    // By now every clip has been decoded and nothing more will be added, so the caller can walk
    // the map without the lock.
    return clips;
}

const ArtDef* Library::art(const std::string& name) const {
    auto it = arts.find(name);
    return it == arts.end() ? nullptr : &it->second;
}

namespace {

// Thrown inside the loader only; the entry points turn it into the message.
struct Bad {
    std::string message;
};

// Where a fault is: "file: clip 'X': child 'y': what is wrong".
struct Where {
    std::string file;
    std::string clip;
    std::string who;  // the child, art, sound or section inside the file

    // Keeps file and clip and changes the last part, so a nested check can name its own place
    // while the caller's Where stays as it was.
    Where with(std::string w) const { return {file, clip, std::move(w)}; }
    [[noreturn]] void fail(const std::string& what) const {
        // Parts that are empty are left out, colon included. `who` and `what` go in as given: a
        // caller that puts a name from the document into them shortens it with excerpt() first.
        // Control characters are escaped later, where load() catches the Bad.
        std::string m = file;
        if (!clip.empty()) m += ": clip '" + excerpt(clip) + "'";
        if (!who.empty()) m += ": " + who;
        throw Bad{m + ": " + what};
    }
};

std::string quoted(const char* key) {
    return std::string("\"") + key + "\"";
}

// Any fraction is dropped, so a limit shown this way reads right only if it is a whole number.
std::string limitText(double v) {
    return std::to_string(static_cast<long long>(v));
}

// Reads the value of `key` as a finite number; `fallback` when absent.
double number(const json& o, const char* key, double fallback, const Where& w) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    // An integer such as 3 passes as well as 3.5; a number inside a string does not.
    if (!it->is_number()) w.fail(quoted(key) + " must be a number");
    double v = it->get<double>();
    if (!std::isfinite(v)) w.fail(quoted(key) + " is out of range");
    return v;
}

long long wholeValue(const json& v, const std::string& what, long long lo, long long hi,
                     const Where& w) {
    // Goes by how the number was written: 24 passes, while 24.0 is stored as a floating-point
    // value and is refused here, unlike in JsonChecks, which takes a number without a fraction as
    // whole.
    if (!v.is_number_integer()) w.fail(what + " must be a whole number");
    auto range = [&](const std::string& value) {
        w.fail(what + " must be " + std::to_string(lo) + ".." + std::to_string(hi) + ", not " +
               value);
    };
    // Positive numbers are read as unsigned; one beyond every long long is out of range too.
    if (v.is_number_unsigned()) {
        // The upper bound is compared while the value is still unsigned, because
        // 18446744073709551615 turned into a long long first would become -1 and could slip under
        // `hi`. Once it is known to be at most `hi` the conversion keeps the value, and the lower
        // bound can be tested. The cast of `hi` needs `hi` to be zero or more.
        unsigned long long u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi)) range(std::to_string(u));
        if (static_cast<long long>(u) < lo) range(std::to_string(u));
        return static_cast<long long>(u);
    }
    // What arrives here is a negative number as the parser stores it, so the signed read keeps its
    // value.
    long long n = v.get<long long>();
    if (n < lo || n > hi) range(std::to_string(n));
    return n;
}

int whole(const json& o, const char* key, int fallback, int lo, int hi, const Where& w) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    // The narrowing loses nothing, since the value lies in lo..hi and both are ints. `fallback` is
    // returned without a range check, so a caller must pass one that it accepts.
    return static_cast<int>(wholeValue(*it, quoted(key), lo, hi, w));
}

bool flag(const json& o, const char* key, bool fallback, const Where& w) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_boolean()) w.fail(quoted(key) + " must be true or false");
    return it->get<bool>();
}

std::string string(const json& o, const char* key, const std::string& fallback, const Where& w) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_string()) w.fail(quoted(key) + " must be a string");
    return it->get<std::string>();
}

// Two numbers [a, b].
std::pair<double, double> numberPair(const json& v, const char* key, const Where& w) {
    // The order of the tests matters: type and size are settled before v[0] and v[1] are touched,
    // because the const operator[] does not check its index.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        w.fail(quoted(key) + " must be [number, number]");
    double a = v[0].get<double>(), b = v[1].get<double>();
    if (!std::isfinite(a) || !std::isfinite(b)) w.fail(quoted(key) + " is out of range");
    return {a, b};
}

// Returns the colour as 0xRRGGBB and, if `alpha` is not null, its opacity from 0 to 1. Callers
// without a place for opacity pass null, and the last two digits of "#rrggbbaa" are then checked
// but not used.
unsigned parseColor(const json& v, double* alpha, const Where& w) {
    if (!v.is_string()) w.fail("a colour must be a string like \"#rrggbb\"");
    std::string s = v.get<std::string>();
    // With the length, the '#' and the hex digits all settled here, the stoul calls below can
    // neither throw nor stop early.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              std::all_of(s.begin() + 1, s.end(),
                          [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
    if (!ok) w.fail("bad colour \"" + excerpt(s) + "\" (want \"#rrggbb\" or \"#rrggbbaa\")");
    unsigned rgb = static_cast<unsigned>(std::stoul(s.substr(1, 6), nullptr, 16));
    // "#ff000080" gives rgb 0xff0000 and alpha 0x80 / 255 = 128 / 255, about 0.502. The
    // seven-character form is opaque.
    if (alpha) *alpha = s.size() == 9 ? std::stoul(s.substr(7, 2), nullptr, 16) / 255.0 : 1.0;
    return rgb;
}

// An asset file's text; `why` says what kept it from being read.
bool readFile(const fs::path& p, std::string& out, std::string& why) {
    // Reading stops at kAssetFileLimit and takes regular files only; `out` is left alone when the
    // read fails.
    FileText f = readRegularFile(p.string(), kAssetFileLimit);
    if (f.status != FileText::Status::Ok) {
        why = f.why;
        return false;
    }
    out = std::move(f.text);
    return true;
}

// Where the files an asset document names come from: the folder's files, or a pack's
// entries (which were checked as files when the pack was written). Paths are built from
// the document's folder, as the document names them.
class Files {
  public:
    // With a null pack the methods go to the disk; with one they look at its entries and do not
    // touch the disk.
    explicit Files(std::shared_ptr<const Pack> pack = nullptr) : pack_(std::move(pack)) {}

    bool packed() const { return pack_ != nullptr; }

    // A picture's text, kept alive by `keep`.
    bool read(const fs::path& p, std::string_view& text, std::shared_ptr<const void>& keep,
              std::string& why) const {
        if (pack_) return fromPack(entry(p), text, keep, why);
        // The text is put on the heap before it is viewed. Moving the shared_ptr into `keep` then
        // moves the pointer and not the string, so `text` stays valid for as long as the caller
        // holds `keep`.
        auto owned = std::make_shared<std::string>();
        if (!readFile(p, *owned, why)) return false;
        text = *owned;
        keep = std::move(owned);
        return true;
    }

    // What keeps `p` from being played as a sound; "" when nothing does.
    std::string soundFault(const fs::path& p) const {
        if (pack_) return entry(p) ? "" : "missing file " + p.string();
        std::error_code ec;
        auto st = fs::status(p, ec);
        if (!fs::exists(st)) return "missing file " + p.string();
        // The mixer opens it later: a FIFO or device there would hang the game.
        if (!fs::is_regular_file(st)) return p.string() + " is not a regular file";
        // On an error file_size returns the largest possible value, so a file whose size cannot be
        // told is refused by this test as well.
        if (fs::file_size(p, ec) > kAssetFileLimit)
            return p.string() + " is larger than " + sizeText(kAssetFileLimit);
        return "";
    }

    // What keeps `p` from being read as a level file; "" when nothing does.
    std::string levelFault(const fs::path& p) const {
        if (pack_) return entry(p) ? "" : "missing file " + p.string();
        // The error code form of status() does not throw; a path that cannot be looked at ends up
        // as one of the two faults below. Unlike soundFault this sets no limit on the size.
        std::error_code ec;
        auto st = fs::status(p, ec);
        if (!fs::exists(st)) return "missing file " + p.string();
        if (!fs::is_regular_file(st)) return p.string() + " is not a regular file";
        return "";
    }

    // The bytes of a packed file (sounds, level files); empty outside a pack.
    std::string_view packed(const fs::path& p) const {
        // A name the pack lacks gives an empty view just as a file of no bytes does, so callers
        // ask soundFault or levelFault first.
        const PackEntry* e = pack_ ? entry(p) : nullptr;
        return e ? e->data : std::string_view();
    }

    // The same for a path as text: one already in normal form (as a pack's compiled form
    // names its files) is looked up as it is, without building a path of it.
    bool read(const std::string& p, std::string_view& text, std::shared_ptr<const void>& keep,
              std::string& why) const {
        // Outside a pack, or when the text still needs normalising, the path overload does the
        // work. The shortcut is right only because entry() would look up the very same string for
        // a path that is already normal.
        if (!pack_ || !lexicallyNormal(p)) return read(fs::path(p), text, keep, why);
        return fromPack(pack_->find(p), text, keep, why);
    }

  private:
    // A packed picture's text, viewed in the pack, which `keep` then holds.
    bool fromPack(const PackEntry* e, std::string_view& text, std::shared_ptr<const void>& keep,
                  std::string& why) const {
        if (!e) {
            why = "not in " + pack_->path();
            return false;
        }
        text = e->data;
        // Shares ownership of the whole pack, not of this one entry: a single picture held
        // somewhere keeps all the pack's bytes in memory.
        keep = pack_;
        return true;
    }
    const PackEntry* entry(const fs::path& p) const {
        // Pack entries are named with forward slashes and without "." or inner "..", so a path has
        // to be brought to that form before the lookup: "ui/../a.svg" is found as "a.svg".
        return pack_->find(p.lexically_normal().generic_string());
    }
    // Whether lexically_normal() leaves the relative path `p` as it is: no empty or "."
    // part, ".." only at the start, no separator at the end.
    static bool lexicallyNormal(std::string_view p) {
        if (p.empty() || p.front() == '/' || p.back() == '/') return false;
        bool leading = true;
        // Takes the parts between slashes one by one. "../../levels/01.json" passes, as both ".."
        // come before any name. "a/../b" fails: "a" ends the leading run, and the ".." after it
        // would be folded away by normalising. The last part ends at p.size(), which puts `at` one
        // past it and ends the loop.
        for (std::size_t at = 0; at <= p.size();) {
            std::size_t end = std::min(p.find('/', at), p.size());
            std::string_view part = p.substr(at, end - at);
            if (part.empty() || part == ".") return false;
            if (part == "..") {
                if (!leading) return false;
            } else {
                leading = false;
            }
            at = end + 1;
        }
        return true;
    }
    std::shared_ptr<const Pack> pack_;
};

// A folder that no file a document names may leave, made absolute once for the document
// (so that `--assets .` works) rather than once for every name.
struct Confine {
    // Must stay declared before `base`: members are initialised in the order of their declaration,
    // and `base` is made by absolute(), which reads this one.
    fs::path cwd;   // what relative names are taken from
    fs::path base;  // the folder, absolute and normalised
    const char* name;
    Confine(const fs::path& cwd, const fs::path& folder, const char* name)
        : cwd(cwd), base(absolute(folder)), name(name) {}
    fs::path absolute(const fs::path& p) const {
        // Works on the text of the path alone and asks nothing of the disk, so it also serves for
        // names inside a pack.
        return (p.is_absolute() ? p : cwd / p).lexically_normal();
    }
};

// A file a document names: `name` taken from the document's folder. Refused, without being
// opened, when it is absolute or its `..` lead out of `root` (the asset folder; for level
// files the data folder that holds the asset libraries and the levels beside them), so that
// a library can neither read nor quote what lies elsewhere on the disk. Compared by name,
// and the path returned has its `..` resolved, so that a symbolic link inside cannot send a
// later `..` elsewhere.
fs::path inside(const fs::path& docFolder, const std::string& name, const Confine& root,
                const Where& w) {
    // An empty name has to be refused by itself, because joined to the folder it would give the
    // folder's own path and pass the check below.
    fs::path given(name);
    if (given.empty()) w.fail("names no file");
    if (given.has_root_name() || given.has_root_directory())
        w.fail("names the absolute path " + name + " (name files relative to the document)");
    fs::path p = (docFolder / given).lexically_normal();
    // The path from the base to the file shows whether it stays inside. With base /d/assets/game
    // and a document in /d/assets/game/ui, "../a.svg" gives "a.svg" and passes, while
    // "../../a.svg" gives "../a.svg" and is refused. An empty result means the two paths have no
    // relation at all.
    fs::path rel = root.absolute(p).lexically_relative(root.base);
    if (rel.empty() || *rel.begin() == "..") w.fail(name + " leads out of the " + root.name);
    // Returns the path as built from docFolder, not the absolute one, so it is relative whenever
    // the document's folder is.
    return p;
}

// The attributes of the SVG root element, read by hand (a regular expression over a long
// root tag can exhaust the stack).
bool svgAttribute(const std::string& tag, const std::string& name, std::string& out) {
    // Goes through the tag from left to right, reading a name, an '=' and a quoted value each
    // time, and stops at the first attribute whose whole name matches. Values are stepped over as
    // a unit, so a "width=" inside another attribute's value is not taken for the attribute, nor
    // is stroke-width taken for width.
    size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        size_t ns = i;
        while (i < tag.size() && tag[i] != '=' && tag[i] != '>' &&
               !std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        std::string attr = tag.substr(ns, i - ns);
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') {
            // Without this step a character that can neither begin a name nor be an '=', such as
            // '>', would be met again and again and the loop would not end.
            if (i == ns) ++i;  // a stray character: step over it
            continue;
        }
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        // A value without quotes is not taken: the loop goes on from its first character, which is
        // then read as the start of a name.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        char q = tag[i++];
        size_t vs = i;
        while (i < tag.size() && tag[i] != q) ++i;
        if (attr == name) {
            out = tag.substr(vs, i - vs);
            return true;
        }
        // Steps over the closing quote; if the value was never closed, `i` passes the end and the
        // loop stops.
        ++i;
    }
    return false;
}

// Reads the intrinsic size of an SVG document from its root element.
bool svgSize(std::string_view svg, double& w, double& h) {
    // Width and height are used if both are plain lengths; otherwise the size comes from the
    // viewBox. `w` and `h` may have been written even when the result is false, so they mean
    // nothing then.
    size_t start = svg.find("<svg");
    if (start == std::string::npos) return false;
    size_t end = svg.find('>', start);
    if (end == std::string::npos) return false;
    std::string tag(svg.substr(start + 4, end - start - 4));
    // Accepts a positive number, alone or followed by px. For "100%" the rest is "%", which fails,
    // so the size is then looked for in the viewBox.
    auto length = [](const std::string& s, double& v) {
        std::istringstream in(s);
        std::string rest;
        if (!(in >> v)) return false;
        in >> rest;
        return (rest.empty() || rest == "px") && std::isfinite(v) && v > 0;
    };
    std::string ws, hs, vb;
    if (svgAttribute(tag, "width", ws) && svgAttribute(tag, "height", hs) && length(ws, w) &&
        length(hs, h))
        return true;
    if (svgAttribute(tag, "viewBox", vb)) {
        // A viewBox may part its numbers with commas or spaces. "0,0,64,48" becomes "0 0 64 48"
        // and gives a width of 64 and a height of 48; the origin is read only to get past it.
        std::replace(vb.begin(), vb.end(), ',', ' ');
        std::istringstream in(vb);
        double x, y;
        if (in >> x >> y >> w >> h) return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
    }
    return false;
}

// Values the object does not give are taken from `base`, so a chain of keys carries its state
// along: after {"f":1,"x":10} a key {"f":5,"y":3} has x 10 and y 3. The frame is left for the
// caller to set.
Keyframe readKey(const json& k, Keyframe base, const Where& w) {
    base.x = number(k, "x", base.x, w);
    base.y = number(k, "y", base.y, w);
    if (auto s = k.find("scale"); s != k.end()) {
        if (s->is_number()) {
            // One number scales both axes; a pair sets them apart. An absent "scale" leaves both
            // at the base's values.
            base.scaleX = base.scaleY = number(k, "scale", 1, w);
        } else {
            auto [sx, sy] = numberPair(*s, "scale", w);
            base.scaleX = sx;
            base.scaleY = sy;
        }
    }
    base.rotation = number(k, "rotation", base.rotation, w);
    base.alpha = number(k, "alpha", base.alpha, w);
    // The one value that is not carried over from `base`: a key that does not ask for tweening has
    // none, whatever the key before it said.
    base.tween = flag(k, "tween", false, w);
    return base;
}

// Every setting is optional: an absent blur or colour keeps what GlowDef starts with, while alpha
// falls back to 1, strength to 2 and quality to 1.
GlowDef readGlow(const json& g, const Where& w) {
    if (!g.is_object()) w.fail("every glow must be an object");
    GlowDef d;
    if (g.contains("color")) d.color = parseColor(g["color"], nullptr, w);
    d.alpha = number(g, "alpha", 1, w);
    if (auto b = g.find("blur"); b != g.end()) {
        if (b->is_number()) {
            d.blurX = d.blurY = number(g, "blur", 6, w);
        } else {
            auto [bx, by] = numberPair(*b, "blur", w);
            d.blurX = bx;
            d.blurY = by;
        }
    }
    // Checked after both forms have been read, so a single number, a pair and the default pass
    // through the same limits.
    if (d.blurX < 0 || d.blurY < 0 || d.blurX > kMaxBlur || d.blurY > kMaxBlur)
        w.fail("\"blur\" must be 0.." + limitText(kMaxBlur));
    d.strength = number(g, "strength", 2, w);
    if (d.strength < 0 || d.strength > kMaxGlowStrength)
        w.fail("\"strength\" must be 0.." + limitText(kMaxGlowStrength));
    d.quality = whole(g, "quality", 1, 0, 15, w);
    d.inner = flag(g, "inner", false, w);
    return d;
}

// Turns one child object into a Placement. `def` needs its frame count set already, as the span
// falls back to it and is checked against it. Whether the named clip or art exists is not asked
// here, because it may be defined later or in another document; validate() does that.
Placement parsePlacement(const json& c, const ClipDef& def, const Where& clipWhere) {
    if (!c.is_object()) clipWhere.fail("every child must be an object");
    Placement p;
    // Each contains() counts as 0 or 1, so the sum is the number of kinds given. Exactly one also
    // means that the c["..."] lookups below find their key, which a const lookup requires.
    int kinds = c.contains("clip") + c.contains("art") + c.contains("text") + c.contains("rect");
    if (kinds != 1)
        clipWhere.fail("a child needs exactly one of \"clip\", \"art\", \"text\", \"rect\"");
    p.name = string(c, "name", "", clipWhere);
    Where w = clipWhere.with(p.name.empty() ? std::string("an unnamed child")
                                            : "child '" + excerpt(p.name) + "'");
    if (c.contains("clip")) {
        // "clip": null is allowed and leaves the symbol empty: a named place that starts with no
        // clip in it. validate() skips its clip lookup for such a child.
        p.kind = Placement::Kind::Clip;
        if (c["clip"].is_string())
            p.symbol = c["clip"].get<std::string>();
        else if (!c["clip"].is_null())
            w.fail("\"clip\" must be a clip name or null");
        if (p.name.empty()) w.fail("a placed clip needs a \"name\"");
        p.startFrame = whole(c, "start", 1, 1, std::numeric_limits<int>::max(), w);
    } else if (c.contains("art")) {
        p.kind = Placement::Kind::Art;
        if (!c["art"].is_string()) w.fail("\"art\" must be an art name");
        p.symbol = c["art"].get<std::string>();
    } else if (c.contains("text")) {
        p.kind = Placement::Kind::Text;
        if (!c["text"].is_string()) w.fail("\"text\" must be a string");
        p.text.text = c["text"].get<std::string>();
        p.text.key = string(c, "key", "", w);
        // An empty key is what a field without a key has, so writing one out is refused rather
        // than taken to mean no key.
        if (c.contains("key") && p.text.key.empty()) w.fail("\"key\" must name a text");
        p.text.width = number(c, "w", 100, w);
        p.text.height = number(c, "h", 24, w);
        p.text.size = number(c, "size", 18, w);
        if (p.text.width <= 0 || p.text.height <= 0 || p.text.size <= 0)
            w.fail("a text field needs a positive \"w\", \"h\" and \"size\"");
        if (p.text.width > kMaxExtent || p.text.height > kMaxExtent)
            w.fail("a text field's \"w\" and \"h\" must be at most " + limitText(kMaxExtent));
        if (p.text.size > kMaxFontSize)
            w.fail("\"size\" must be at most " + limitText(kMaxFontSize));
        if (c.contains("color")) p.text.color = parseColor(c["color"], nullptr, w);
        p.text.font = string(c, "font", p.text.font, w);
        p.text.bold = flag(c, "bold", false, w);
        p.text.align = string(c, "align", "left", w);
        if (p.text.align != "left" && p.text.align != "center" && p.text.align != "right")
            w.fail("\"align\" must be left, center or right");
    } else {
        p.kind = Placement::Kind::Rect;
        // Both sides have to be positive and at most kMaxExtent; only the colour of "fill" brings
        // an opacity with it, put straight into fillAlpha.
        auto [rw, rh] = numberPair(c["rect"], "rect", w);
        p.rectW = rw;
        p.rectH = rh;
        if (p.rectW <= 0 || p.rectH <= 0) w.fail("a rect needs a positive size");
        if (p.rectW > kMaxExtent || p.rectH > kMaxExtent)
            w.fail("a rect must be at most " + limitText(kMaxExtent) + " units on a side");
        if (c.contains("fill")) p.fill = parseColor(c["fill"], &p.fillAlpha, w);
        p.radius = number(c, "radius", 0, w);
    }
    // Frame span.
    p.from = 1;
    // A child without "frames" is there for the whole timeline.
    p.to = def.frames;
    if (auto f = c.find("frames"); f != c.end()) {
        const long long big = std::numeric_limits<int>::max();
        if (f->is_number()) {
            // A single number is a span of one frame: "frames": 3 gives 3..3. The limit used here
            // is that of an int, so the cast holds; the timeline's own length is tested below,
            // where the message can show the span.
            p.from = p.to = static_cast<int>(wholeValue(*f, "\"frames\"", 1, big, w));
        } else if (f->is_array() && f->size() == 2) {
            p.from = static_cast<int>(wholeValue((*f)[0], "the first frame", 1, big, w));
            p.to = static_cast<int>(wholeValue((*f)[1], "the last frame", 1, big, w));
        } else {
            w.fail("\"frames\" must be a frame number or [first, last]");
        }
    }
    if (p.from > p.to)
        w.fail("frames " + std::to_string(p.from) + ".." + std::to_string(p.to) +
               ": the first frame comes after the last");
    if (p.to > def.frames)
        w.fail("frames " + std::to_string(p.from) + ".." + std::to_string(p.to) +
               " lie outside the timeline of " + std::to_string(def.frames) + " frames");
    // Transform: either one set of values, or keyframes.
    Keyframe first = readKey(c, Keyframe{}, w);
    // A child without "keys" ends up with exactly this one key at the start of its span, so `keys`
    // is not empty in either form.
    first.frame = p.from;
    p.keys.push_back(first);
    if (auto ks = c.find("keys"); ks != c.end()) {
        if (!ks->is_array()) w.fail("\"keys\" must be a list");
        if (ks->empty()) w.fail("\"keys\" is empty");
        // The child's own values stop being a key here and serve as the base for the first entry
        // in "keys", so an "alpha" set on the child holds until a key changes it.
        p.keys.clear();
        Keyframe prev = first;
        for (const json& k : *ks) {
            if (!k.is_object() || !k.contains("f")) w.fail("every key needs a frame \"f\"");
            Keyframe kf = readKey(k, prev, w);
            // Only the upper end of the span is given as the limit; a frame from 1 up to the
            // span's start is caught just below, with a message that shows the span.
            kf.frame = static_cast<int>(wholeValue(k["f"], "a key's \"f\"", 1, p.to, w));
            if (kf.frame < p.from)
                w.fail("key at frame " + std::to_string(kf.frame) + " lies outside its span " +
                       std::to_string(p.from) + ".." + std::to_string(p.to));
            // An equal frame is refused as well, so the keys stay strictly increasing and no frame
            // has two.
            if (!p.keys.empty() && kf.frame <= p.keys.back().frame)
                w.fail("keys must be in increasing frame order");
            p.keys.push_back(kf);
            prev = kf;
        }
        // Guarantees that the whole span has a key at or before it: with a span of 4..9 the first
        // key must be at 4, or frame 4 would have no values.
        if (p.keys.front().frame != p.from)
            w.fail("the first key must be at the first frame of its span (" +
                   std::to_string(p.from) + ")");
    }
    p.visible = flag(c, "visible", true, w);
    p.hand = flag(c, "hand", false, w);
    if (auto gl = c.find("glow"); gl != c.end()) {
        if (!gl->is_array()) w.fail("\"glow\" must be a list");
        for (const json& g : *gl) p.glows.push_back(readGlow(g, w));
    }
    return p;
}

// Reads one timeline. The frame count comes first because labels, stops and children are all
// checked against it.
ClipDef parseClip(const std::string& name, const json& c, const std::string& file) {
    ClipDef d;
    d.name = name;
    d.file = file;
    Where w{file, name, ""};
    if (!c.is_object()) w.fail("must be an object");
    d.frames = whole(c, "frames", 1, 1, std::numeric_limits<int>::max(), w);
    if (auto ls = c.find("labels"); ls != c.end()) {
        if (!ls->is_object()) w.fail("\"labels\" must map label to frame");
        for (auto l = ls->begin(); l != ls->end(); ++l) {
            Where lw = w.with("label '" + excerpt(l.key()) + "'");
            if (l.key().empty()) w.fail("a label needs a name");
            int f = static_cast<int>(wholeValue(*l, "its frame", 1, d.frames, lw));
            // frameLabels maps a frame back to its label and has room for one, so a second label
            // on the same frame would silently replace the first there while both stayed in
            // `labels`.
            if (d.frameLabels.count(f))
                w.fail("frame " + std::to_string(f) + " has two labels ('" +
                       excerpt(d.frameLabels[f]) + "' and '" + excerpt(l.key()) + "')");
            d.labels[l.key()] = f;
            d.frameLabels[f] = l.key();
        }
    }
    if (auto ss = c.find("stops"); ss != c.end()) {
        if (!ss->is_array()) w.fail("\"stops\" must be a list of frames");
        for (const json& s : *ss)
            d.stops.push_back(
                static_cast<int>(wholeValue(s, "a frame in \"stops\"", 1, d.frames, w)));
    }
    d.autoplay = flag(c, "autoplay", true, w);
    if (auto ch = c.find("children"); ch != c.end()) {
        if (!ch->is_array()) w.fail("\"children\" must be a list");
        // `d` is passed while it is still being filled; parsePlacement reads its frame count,
        // which is final by now.
        for (const json& p : *ch) d.children.push_back(parsePlacement(p, d, w));
    }
    return d;
}

// Accepts 2 to 16 characters out of a-z, 0-9 and '-', with no dash at either end: "de" and "pt-br"
// pass, "DE" and "de-" do not.
bool languageTagValid(const std::string& t) {
    if (t.size() < 2 || t.size() > 16 || t.front() == '-' || t.back() == '-') return false;
    for (char c : t)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

// Adds one language to the library. It is checked only by itself here; the comparison with English
// waits for validateCatalogues, when all documents are in.
void parseCatalogue(const json& c, const std::string& file, Library& lib) {
    Where w{file, "", "\"catalogue\""};
    if (!c.is_object()) w.fail("must be an object");
    for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key() != "language" && it.key() != "name" && it.key() != "texts")
            w.fail("unknown key \"" + excerpt(it.key()) + "\" (known: language, name, texts)");
    Catalogue cat;
    cat.file = file;
    cat.language = string(c, "language", "", w);
    if (!languageTagValid(cat.language))
        w.fail("\"language\" must be a lower-case language tag such as \"de\", not \"" +
               excerpt(cat.language) + "\"");
    if (cat.language == kPseudoLanguage)
        w.fail("\"" + cat.language + "\" is the pseudo-language, made from English");
    // Languages are unique across the whole library, not per document, and the message names the
    // document that came first.
    if (auto old = lib.catalogues.find(cat.language); old != lib.catalogues.end())
        w.fail("language \"" + cat.language + "\" is defined twice (also in " + old->second.file +
               ")");
    cat.name = string(c, "name", "", w);
    if (cat.name.empty()) w.fail("needs \"name\", the language's own name");
    auto ts = c.find("texts");
    if (ts == c.end() || !ts->is_object()) w.fail("\"texts\" must map text id to text");
    for (auto it = ts->begin(); it != ts->end(); ++it) {
        Where tw{file, "", "text '" + excerpt(it.key()) + "'"};
        if (!it->is_string()) tw.fail("must be a string");
        // An empty text is a fault and not a way to say untranslated.
        if (it->get<std::string>().empty()) tw.fail("is empty");
        cat.texts[it.key()] = it->get<std::string>();
    }
    lib.catalogues[cat.language] = std::move(cat);
}

// Every catalogue holds exactly English's texts, with the same "{name}" markers, and every
// text field's key is one of them.
void validateCatalogues(const Library& lib) {
    // A library with no catalogue at all passes without a look at the text keys. From the first
    // catalogue on there must be an English one, since it is the measure for the rest.
    if (lib.catalogues.empty()) return;
    auto base = lib.catalogues.find(kBaseLanguage);
    if (base == lib.catalogues.end())
        Where{lib.catalogues.begin()->second.file, "", "\"catalogue\""}.fail(
            "there is no English catalogue (\"language\": \"en\") to check it against");
    const Catalogue& en = base->second;
    for (const auto& [lang, cat] : lib.catalogues) {
        for (const auto& [key, text] : en.texts) {
            auto t = cat.texts.find(key);
            if (t == cat.texts.end())
                Where{cat.file, "", "text '" + excerpt(key) + "'"}.fail(
                    "is missing (English has it)");
            auto want = textMarkers(text);
            auto have = textMarkers(t->second);
            // Sorting both lists leaves a translation free to put the markers in another order:
            // "{a} of {b}" and "{b}: {a}" match, while a missing or misspelt marker does not.
            std::sort(want.begin(), want.end());
            std::sort(have.begin(), have.end());
            if (want != have)
                Where{cat.file, "", "text '" + excerpt(key) + "'"}.fail(
                    "has other {markers} than English's \"" + text + "\"");
        }
        // The loop above finds what a language lacks; this one finds what it has too much. Both
        // together make the two sets of keys equal.
        for (const auto& [key, text] : cat.texts)
            if (!en.texts.count(key))
                Where{cat.file, "", "text '" + excerpt(key) + "'"}.fail(
                    "is not in English's catalogue");
    }
    // Walks lib.clips directly, which is complete only for a library built from documents. One
    // opened from a compiled form keeps its undecoded clips elsewhere.
    for (const auto& [name, d] : lib.clips)
        for (const Placement& p : d.children)
            if (p.kind == Placement::Kind::Text && !p.text.key.empty() &&
                !en.texts.count(p.text.key))
                Where{d.file, name, p.name.empty() ? "a text" : "child '" + p.name + "'"}.fail(
                    "names the text '" + excerpt(p.text.key) + "', which no catalogue has");
}

// Carried through all the documents of one load, so that a second library section is noticed even
// in another file, and a fault found at the end can name the file with the first.
struct Header {
    bool seen = false;
    std::string file;  // the document with the library section
};

// Adds the definitions of one document to `lib`. Names that are already there are faults,
// whichever document they came from. A reference from one definition to another is not followed
// here, so the documents may come in any order; a file they name is looked for at once.
void parseDocument(const std::string& file, std::string_view text, const fs::path& folder,
                   const Files& files, const fs::path& assets, Library& lib, Header& header) {
    // Level files sit beside the asset libraries: <data>/assets/<kind> and <data>/levels.
    std::error_code ec;
    // Fetched once and handed to both Confine objects, so every name in this document is measured
    // from the same place.
    const fs::path cwd = fs::current_path(ec);
    const Confine assetFolder(cwd, assets, "asset folder");
    fs::path data = assetFolder.base;
    // A base that ends in a slash has no file name, and its first parent_path() would only remove
    // the slash. With "/d/assets/game/" this step gives "/d/assets/game", and the two
    // parent_path() calls below then reach "/d", as they do for a folder written without the
    // slash.
    if (!data.has_filename()) data = data.parent_path();  // "assets/game/"
    const Confine dataFolder(cwd, data.parent_path().parent_path(), "data folder");
    Where w{file, "", ""};
    std::string error;
    std::optional<json> parsed = parseJson(std::string(text), kJsonDepthLimit, error);
    if (!parsed) w.fail(error);
    const json& doc = *parsed;
    if (!doc.is_object()) w.fail("the document must be a JSON object");
    // A misspelt section would otherwise be passed over without a word and its definitions be
    // missed only much later.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "library" && k != "sounds" && k != "arts" && k != "clips" && k != "levels" &&
            k != "catalogue")
            w.fail("unknown section \"" + excerpt(k) +
                   "\" (known: library, sounds, arts, clips, levels, catalogue)");
    }
    if (auto h = doc.find("library"); h != doc.end()) {
        Where hw = w.with("\"library\"");
        if (header.seen) hw.fail("a second library section (the first is in " + header.file + ")");
        if (!h->is_object()) hw.fail("must be an object");
        // Set only after the section is known to be an object; validate() uses it to tell that a
        // header was found and where.
        header = {true, file};
        lib.fps = whole(*h, "fps", 24, 1, 120, hw);
        lib.width = whole(*h, "width", 800, 1, std::numeric_limits<int>::max(), hw);
        lib.height = whole(*h, "height", 480, 1, std::numeric_limits<int>::max(), hw);
        lib.main = string(*h, "main", "", hw);
        // Only the name is required here. The clip itself may be in a document that has not been
        // read yet, so validate() looks for it.
        if (lib.main.empty()) hw.fail("needs \"main\", the name of the main clip");
    }
    if (auto ss = doc.find("sounds"); ss != doc.end()) {
        if (!ss->is_object()) w.fail("\"sounds\" must map sound name to file");
        for (auto it = ss->begin(); it != ss->end(); ++it) {
            Where sw = w.with("sound '" + excerpt(it.key()) + "'");
            if (!it->is_string()) sw.fail("must name a file");
            if (lib.sounds.count(it.key())) sw.fail("is defined twice");
            fs::path p = inside(folder, it->get<std::string>(), assetFolder, sw);
            // A sound is only tested, not read: for a folder the path is kept, and in a pack the
            // entry's bytes are kept beside it.
            if (std::string why = files.soundFault(p); !why.empty()) sw.fail(why);
            lib.sounds[it.key()] = p.string();
            // This is a view into the pack, with nothing kept alive beside it, so the library
            // needs to hold the pack itself; loadLibraryPack sees to that.
            if (files.packed()) lib.soundData[it.key()] = files.packed(p);
        }
    }
    // The level files are read by the game, not here; the library only says where they are.
    if (auto ls = doc.find("levels"); ls != doc.end()) {
        if (!ls->is_object()) w.fail("\"levels\" must map level number to its level file");
        for (auto it = ls->begin(); it != ls->end(); ++it) {
            Where lw = w.with("level '" + excerpt(it.key()) + "'");
            int n = 0;
            std::istringstream in(it.key());
            // The number must use up the key: reading "7" reaches the end, while "7a" stops before
            // it and is refused. Zero and 100 fail the range.
            if (!(in >> n) || !in.eof() || n < 1 || n > 99) lw.fail("is no level number (1..99)");
            if (!it->is_string()) lw.fail("must name a file");
            // Compares the number and not the spelling, so "7" and "07" in one library are the
            // same level given twice.
            if (lib.levelFiles.count(n)) lw.fail("is named twice");
            // Held to the data folder instead of the asset folder, because the level files lie
            // beside the assets and a right path to them has to leave the asset folder.
            fs::path p = inside(folder, it->get<std::string>(), dataFolder, lw);
            if (std::string why = files.levelFault(p); !why.empty()) lw.fail(why);
            lib.levelFiles[n] = p.string();
            if (files.packed()) lib.levelTexts[n] = files.packed(p);
        }
    }
    if (auto cs = doc.find("catalogue"); cs != doc.end()) parseCatalogue(*cs, file, lib);
    if (auto as = doc.find("arts"); as != doc.end()) {
        if (!as->is_object()) w.fail("\"arts\" must map art name to SVG");
        for (auto it = as->begin(); it != as->end(); ++it) {
            ArtDef a;
            a.name = it.key();
            Where aw = w.with("art '" + excerpt(a.name) + "'");
            // Names of arts are unique over all documents, as those of sounds and clips are.
            if (lib.arts.count(a.name)) aw.fail("is defined twice");
            const json& v = *it;
            if (v.is_string()) {
                a.file = inside(folder, v.get<std::string>(), assetFolder, aw).string();
                if (std::string why; !files.read(a.file, a.svg, a.keep, why))
                    aw.fail("cannot read " + a.file + ": " + why);
            } else if (v.is_object() && (v.contains("file") || v.contains("svg"))) {
                if (v.contains("file")) {
                    a.file = inside(folder, string(v, "file", "", aw), assetFolder, aw).string();
                    if (std::string why; !files.read(a.file, a.svg, a.keep, why))
                        aw.fail("cannot read " + a.file + ": " + why);
                } else {
                    // An inline picture has no file of its own, so it takes the document's path,
                    // both for messages and as the mark by which packLibrary and writeCompiled
                    // tell it from a picture file.
                    a.file = file;
                    // As for a file, the string lives on the heap under a shared_ptr, so the view
                    // taken from it stays right when the ArtDef is moved into the map.
                    auto owned = std::make_shared<std::string>(string(v, "svg", "", aw));
                    a.svg = *owned;
                    a.keep = std::move(owned);
                }
                if (auto o = v.find("origin"); o != v.end()) {
                    auto [ox, oy] = numberPair(*o, "origin", aw);
                    a.originX = ox;
                    a.originY = oy;
                }
            } else {
                aw.fail("must be a file name, {\"file\": ...} or {\"svg\": ...}");
            }
            // The size is taken for both forms in one place, and it must come after the text has
            // been read. The limit below then keeps either side to kMaxExtent.
            if (!svgSize(a.svg, a.width, a.height))
                aw.fail("the SVG root needs a positive width and height (or a viewBox)");
            if (a.width > kMaxExtent || a.height > kMaxExtent)
                aw.fail("the SVG is larger than " + limitText(kMaxExtent) + " units");
            lib.arts[a.name] = std::move(a);
        }
    }
    if (auto cs = doc.find("clips"); cs != doc.end()) {
        if (!cs->is_object()) w.fail("\"clips\" must map clip name to timeline");
        for (auto it = cs->begin(); it != cs->end(); ++it) {
            // Tested before the clip is parsed, so of two clips with one name the second is
            // reported as a duplicate and not for some fault inside it.
            if (auto old = lib.clips.find(it.key()); old != lib.clips.end())
                Where{file, it.key(), ""}.fail("defined twice (also in " + old->second.file + ")");
            lib.clips[it.key()] = parseClip(it.key(), *it, file);
        }
    }
}

// Checks what spans several definitions, after the last document is in. It needs lib.clips to be
// complete, so it is run on libraries built from documents. The order inside matters: the loop
// over children proves that every clip named exists, and the walk after it relies on that.
void validate(Library& lib, const Header& header) {
    if (!header.seen)
        Where{lib.folder, "", ""}.fail(
            "no file has a \"library\" section (it belongs in library.json)");
    validateCatalogues(lib);
    if (!lib.clip(lib.main))
        Where{header.file, "", "\"library\""}.fail("the main clip '" + excerpt(lib.main) +
                                                   "' is not defined");
    for (auto& [name, d] : lib.clips) {
        Where w{d.file, name, ""};
        std::map<std::string, std::vector<std::pair<int, int>>> spans;
        for (const Placement& p : d.children) {
            std::string who = p.name.empty() ? std::string("an unnamed child")
                                             : "child '" + excerpt(p.name) + "'";
            Where cw = w.with(who);
            if (p.kind == Placement::Kind::Clip && !p.symbol.empty()) {
                const ClipDef* sym = lib.clip(p.symbol);
                // The documented form: "clip 'X': child 'y' uses an undefined clip 'Z'".
                if (!sym) w.fail(who + " uses an undefined clip '" + excerpt(p.symbol) + "'");
                // Can be tested only now, as the length of the placed clip was not known when the
                // child was read. A start at 5 in a clip of 4 frames is refused; 4 is its last
                // frame and allowed.
                if (p.startFrame > sym->frames)
                    cw.fail("starts at frame " + std::to_string(p.startFrame) + " but '" +
                            excerpt(p.symbol) + "' has " + std::to_string(sym->frames) + " frames");
            }
            if (p.kind == Placement::Kind::Art && !lib.art(p.symbol))
                w.fail(who + " uses an undefined art '" + excerpt(p.symbol) + "'");
            if (p.name.empty()) continue;
            // Two instances of one name may not be on the stage at the same frame.
            auto& list = spans[p.name];
            // Spans include both ends, so 1..5 and 5..9 meet in frame 5 and are reported as
            // sharing 5..5, the larger start to the smaller end. 1..4 and 5..9 are fine. A child
            // with no name is not compared with anything.
            for (auto [from, to] : list)
                if (p.from <= to && from <= p.to)
                    w.fail("two children named '" + excerpt(p.name) + "' share frames (" +
                           std::to_string(std::max(from, p.from)) + ".." +
                           std::to_string(std::min(to, p.to)) + ")");
            list.emplace_back(p.from, p.to);
        }
    }
    // A clip may not contain itself (its instances would be built forever), nor clips
    // nested deeper than the renderer and the tree builder go. Walked with a stack of its
    // own: the chain of clips in a file is as long as the file makes it.
    struct Step {
        // Points into lib.clips, whose entries stay put during the walk, so these pointers hold
        // even as the vector of steps grows and moves.
        const std::string* name;
        const ClipDef* def;
        std::size_t next = 0;
    };
    std::map<std::string, int> state;  // 1 on the walk, 2 done
    std::map<std::string, int> depth;  // the clip and the deepest chain below it
    for (auto& [root, rootDef] : lib.clips) {
        // A clip reached from an earlier root is done already, so each clip is walked once however
        // often it is placed.
        if (state[root]) continue;
        std::vector<Step> walk{{&root, &rootDef}};
        state[root] = 1;
        while (!walk.empty()) {
            Step& top = walk.back();
            const std::string& n = *top.name;
            // Each turn takes one child of the topmost clip, and `next` remembers where to go on
            // after a nested clip has been dealt with.
            if (top.next < top.def->children.size()) {
                const Placement& p = top.def->children[top.next++];
                if (p.kind != Placement::Kind::Clip || p.symbol.empty()) continue;
                int& s = state[p.symbol];
                // The child is still open further down the walk, so it contains the clip that is
                // now placing it: a circle. A direct self-reference is caught in the same way,
                // because a clip is marked 1 before its children are looked at.
                if (s == 1)
                    Where{top.def->file, n, "child '" + excerpt(p.name) + "'"}.fail(
                        "contains '" + excerpt(n) + "' itself through '" + excerpt(p.symbol) + "'");
                if (s == 0) {
                    s = 1;
                    auto it = lib.clips.find(p.symbol);
                    // The lookup cannot miss, since the loop above has refused undefined clips.
                    // push_back may move the steps and leave `top` dangling, so the loop starts
                    // over at once and fetches it anew.
                    walk.push_back({&it->first, &it->second});
                    continue;
                }
                // The child was finished earlier, through another parent or root, so its depth is
                // final and can be used without walking it again.
                depth[n] = std::max(depth[n], depth[p.symbol]);
                continue;
            }
            // Up to here depth[n] held the deepest chain among its children, or 0 without any;
            // adding one counts the clip itself. For a chain A, B, C this gives C 1, B 2 and A 3.
            int d = ++depth[n];
            if (d > kMaxClipDepth)
                Where{top.def->file, n, ""}.fail("clips nest " + std::to_string(d) +
                                                 " deep from here (at most " +
                                                 std::to_string(kMaxClipDepth) + ")");
            state[n] = 2;
            walk.pop_back();
            // Hands the finished depth to the clip that placed this one, which the walk now goes
            // back to.
            if (!walk.empty()) {
                int& up = depth[*walk.back().name];
                up = std::max(up, d);
            }
        }
    }
}

// `folderOf` gives the folder that a document's relative paths start from.
// `root` is the asset folder that no art or sound path may leave.
LoadResult load(const std::map<std::string, std::string_view>& documents, const std::string& folder,
                const std::function<fs::path(const std::string&)>& folderOf, const Files& files,
                const ArtCheck& checkArt, const std::string& root) {
    // The path that documents take, from a folder, from memory or from a pack without a compiled
    // form. It parses them all, then validates, then checks the pictures. Any fault ends it with a
    // null library and one line of text, so a half-filled library does not reach the caller.
    auto lib = std::make_shared<Library>();
    lib->folder = folder;
    // Remembers what was being read, so that an exception that carries no place of its own can
    // still be reported with one.
    std::string current;
    try {
        Header header;
        // The map gives the documents in the order of their names, so which of two equal
        // definitions counts as the second does not depend on how the folder was listed.
        for (const auto& [file, text] : documents) {
            current = file;
            parseDocument(file, text, folderOf(file), files, root, *lib, header);
        }
        current = "(library)";
        validate(*lib, header);
        // Every picture is read by the renderer's own parser now, so a broken one stops the
        // start here, naming its file, instead of failing where it is first drawn.
        if (checkArt)
            for (const auto& [name, art] : lib->arts)
                if (std::string why = checkArt(art); !why.empty()) throw Bad{artFault(art, why)};
    } catch (const Bad& b) {
        return {nullptr, printable(b.message)};
    } catch (const std::exception& e) {
        // Every expected fault is reported above; this keeps an unforeseen one readable.
        return {nullptr, printable(current + ": " + e.what())};
    }
    return {lib, ""};
}

// ---------------------------------------------------------------- the compiled form
// The library a pack's documents make, written by the pack's build and read by a start
// instead of parsing them: numbers little-endian, a string as its 4-byte length and its
// bytes, a list as its 4-byte count and its items. Pictures, sounds and level files stay
// the pack's own entries, found by path as the documents name them; a picture written
// inline in a document is held here, followed by a NUL as the pack's entries are.

constexpr char kCompiledMagic[8] = {'Q', 'V', 'L', 'I', 'B', '0', '0', '1'};
// Serves as the entry's name in the pack and as the place named in messages about damage.
// packLibrary refuses an asset that would take the same name.
constexpr const char* kCompiledName = "(library)";

// Appends values to `bytes`, which starts with the magic. The form carries no field names or
// types, so writer and reader must go through the same fields in the same order: a change to one
// needs the same change in readCompiled and in the functions that skip.
class FormOut {
  public:
    std::string bytes{kCompiledMagic, sizeof kCompiledMagic};
    void u32(std::uint32_t v) {
        // Lowest byte first on every machine: 258, which is 0x102, is written as 02 01 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
    }
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
    void flag(bool v) { bytes.push_back(v ? 1 : 0); }
    void f64(double v) {
        // Copies the bits of the double, so the value reads back exactly, which sameLibrary
        // depends on when it compares with ==.
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        u32(static_cast<std::uint32_t>(u));
        u32(static_cast<std::uint32_t>(u >> 32));
    }
    void str(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes.append(s);
    }
};

// Reads what FormOut writes, from front to back, and hands out views into the bytes it was given.
// Every read goes through take(), so a form that is too short ends in a Bad and not in a read past
// the end.
class FormIn {
  public:
    FormIn(std::string_view bytes, const std::string& pack) : b_(bytes), pack_(pack) {
        if (b_.substr(0, sizeof kCompiledMagic) != std::string_view(kCompiledMagic, 8))
            damaged("not a compiled library");
        at_ = sizeof kCompiledMagic;
    }
    // A part of a form read already (one clip's bytes).
    struct Part {};
    // Starts at 0 without asking for the magic, since one clip's bytes are a piece from the middle
    // of the form.
    FormIn(std::string_view bytes, const std::string& pack, Part) : b_(bytes), pack_(pack) {}
    std::size_t at() const { return at_; }
    std::string_view since(std::size_t start) const { return b_.substr(start, at_ - start); }
    void skip(std::size_t n) { take(n); }
    [[noreturn]] void damaged(const std::string& what) const {
        throw Bad{pack_ + ": damaged pack: " + kCompiledName + ": " + what};
    }
    std::string_view take(std::size_t n) {
        // Compared by subtraction because at_ + n could wrap around for a huge n. The difference
        // itself cannot, as at_ does not pass the size.
        if (n > b_.size() - at_) damaged("cut short");
        std::string_view v = b_.substr(at_, n);
        at_ += n;
        return v;
    }
    std::uint32_t u32() {
        std::string_view v = take(4);
        std::uint32_t r = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&r, v.data(), 4);
        } else {
            for (int i = 0; i < 4; ++i)
                r |= std::uint32_t(static_cast<unsigned char>(v[i])) << (8 * i);
        }
        return r;
    }
    int i32() { return static_cast<int>(u32()); }
    bool flag() { return take(1)[0] != 0; }
    double f64() {
        // The low half comes first, as f64 in FormOut writes it. The two reads stand in separate
        // declarators and so happen in this order; inside one expression that would not be
        // certain.
        std::uint64_t lo = u32(), hi = u32(), u = lo | (hi << 32);
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    std::string_view view() { return take(u32()); }
    std::string str() { return std::string(view()); }
    // A count of items each at least `least` bytes long: never more than the bytes left.
    std::size_t count(std::size_t least) {
        // Keeps a damaged count from driving a reserve or resize of any size. With 530 bytes left
        // and items of at least 53, a count of 10 passes and 11 is refused. It also means that
        // count * least fits in what is left, so the product in a skip cannot overflow. `least`
        // may be smaller than the true minimum but must not exceed it, nor be 0.
        std::size_t n = u32();
        if (n > (b_.size() - at_) / least) damaged("a list runs past the end");
        return n;
    }
    bool done() const { return at_ == b_.size(); }

  private:
    std::string_view b_;
    std::size_t at_ = 0;
    // A reference, used only for messages: the string passed in must outlive the reader.
    const std::string& pack_;
};

// Writes 4 + 6 * 8 + 1 = 53 bytes. readPlacement and skipPlacement use that number, so a new field
// here changes it in both.
void writeKey(FormOut& o, const Keyframe& k) {
    o.i32(k.frame);
    for (double v : {k.x, k.y, k.scaleX, k.scaleY, k.rotation, k.alpha}) o.f64(v);
    o.flag(k.tween);
}

Keyframe readKey(FormIn& in) {
    Keyframe k;
    k.frame = in.i32();
    for (double* v : {&k.x, &k.y, &k.scaleX, &k.scaleY, &k.rotation, &k.alpha}) *v = in.f64();
    k.tween = in.flag();
    return k;
}

// Writes the fields of all kinds whatever the child's kind is, which lets the reader and the
// skipper run without a case for each kind.
void writePlacement(FormOut& o, const Placement& p) {
    o.i32(static_cast<int>(p.kind));
    o.str(p.name);
    o.str(p.symbol);
    o.i32(p.from);
    o.i32(p.to);
    o.u32(static_cast<std::uint32_t>(p.keys.size()));
    for (const Keyframe& k : p.keys) writeKey(o, k);
    const TextStyle& t = p.text;
    o.str(t.text);
    o.str(t.key);
    o.str(t.font);
    o.f64(t.size);
    o.u32(t.color);
    o.str(t.align);
    o.flag(t.bold);
    o.f64(t.width);
    o.f64(t.height);
    for (double v : {p.rectW, p.rectH}) o.f64(v);
    o.u32(p.fill);
    for (double v : {p.fillAlpha, p.radius}) o.f64(v);
    o.flag(p.visible);
    o.flag(p.hand);
    o.u32(static_cast<std::uint32_t>(p.glows.size()));
    for (const GlowDef& g : p.glows) {
        o.u32(g.color);
        for (double v : {g.alpha, g.blurX, g.blurY, g.strength}) o.f64(v);
        o.i32(g.quality);
        o.flag(g.inner);
    }
    o.i32(p.startFrame);
}

void readPlacement(FormIn& in, Placement& p) {
    int kind = in.i32();
    // Checked before the cast, so that a damaged number does not become a Kind that no code
    // handles. Rect has to stay the last of the kinds for this test to cover them all.
    if (kind < 0 || kind > static_cast<int>(Placement::Kind::Rect)) in.damaged("a child's kind");
    p.kind = static_cast<Placement::Kind>(kind);
    p.name = in.str();
    p.symbol = in.str();
    p.from = in.i32();
    p.to = in.i32();
    std::size_t keys = in.count(53);
    p.keys.reserve(keys);
    for (; keys > 0; --keys) p.keys.push_back(readKey(in));
    TextStyle& t = p.text;
    t.text = in.str();
    t.key = in.str();
    t.font = in.str();
    t.size = in.f64();
    t.color = in.u32();
    t.align = in.str();
    t.bold = in.flag();
    t.width = in.f64();
    t.height = in.f64();
    p.rectW = in.f64();
    p.rectH = in.f64();
    p.fill = in.u32();
    p.fillAlpha = in.f64();
    p.radius = in.f64();
    p.visible = in.flag();
    p.hand = in.flag();
    // A glow takes 4 bytes of colour, 4 * 8 of doubles, 4 of quality and 1 flag: 41.
    for (std::size_t n = in.count(41); n > 0; --n) {
        GlowDef g;
        g.color = in.u32();
        for (double* v : {&g.alpha, &g.blurX, &g.blurY, &g.strength}) *v = in.f64();
        g.quality = in.i32();
        g.inner = in.flag();
        p.glows.push_back(g);
    }
    p.startFrame = in.i32();
}

// Passes over a child as readPlacement reads it, with the same checks, building nothing.
void skipPlacement(FormIn& in) {
    // Has to move over exactly the bytes that readPlacement takes. If the two drift apart, every
    // clip after this child is read from the wrong place.
    int kind = in.i32();
    if (kind < 0 || kind > static_cast<int>(Placement::Kind::Rect)) in.damaged("a child's kind");
    in.view();                                   // name
    in.view();                                   // symbol
    in.skip(8);                                  // from, to
    in.skip(in.count(53) * 53);                  // keys
    for (int i = 0; i < 3; ++i) in.view();       // text, key, font
    in.skip(12);                                 // size, color
    in.view();                                   // align
    // Bold is 1 byte, then come width, height and the two sides of the rect at 8 each, the fill at
    // 4, its alpha and the radius at 8 each, and one byte each for visible and hand: 55 in all.
    in.skip(1 + 8 + 8 + 8 + 8 + 4 + 8 + 8 + 2);  // bold .. hand
    in.skip(in.count(41) * 41);                  // glows
    in.skip(4);                                  // startFrame
}

// A clip's body (after its name) as readCompiled reads it.
void readClipBody(FormIn& in, ClipDef& d) {
    d.file = in.str();
    d.frames = in.i32();
    // Written from maps, the names come in order: each goes in at the end.
    for (std::size_t l = in.count(8); l > 0; --l) {
        std::string label = in.str();
        int frame = in.i32();
        // The form holds only label to frame; the way back is rebuilt here. It comes out the same
        // because parseClip allows one label per frame. The label is copied here before the next
        // line moves it away.
        d.frameLabels[frame] = label;
        d.labels.insert_or_assign(d.labels.end(), std::move(label), frame);
    }
    for (std::size_t s = in.count(4); s > 0; --s) d.stops.push_back(in.i32());
    d.autoplay = in.flag();
    // The least a child can take is 115 bytes, with empty strings and lists, so 100 is a lower
    // bound that no valid form fails, and it limits the resize below.
    std::size_t children = in.count(100);
    d.children.resize(children);
    for (Placement& p : d.children) readPlacement(in, p);
}

// The counterpart of readClipBody, field by field: file, frames, labels, stops, autoplay,
// children. Every length and count is tested on the way, which is what lets readClip decode the
// same bytes later without a fault.
void skipClipBody(FormIn& in) {
    in.view();
    in.skip(4);
    for (std::size_t l = in.count(8); l > 0; --l) {
        in.view();
        in.skip(4);
    }
    in.skip(in.count(4) * 4);
    in.skip(1);
    for (std::size_t c = in.count(100); c > 0; --c) skipPlacement(in);
}

// `lib` must have been built from documents, with all its clips in lib.clips, since that map is
// walked as it stands. The folder is not written; loadLibraryPack sets it from the pack.
std::string writeCompiled(const Library& lib, const Pack& pack) {
    FormOut o;
    o.i32(lib.fps);
    o.i32(lib.width);
    o.i32(lib.height);
    o.str(lib.main);
    o.u32(static_cast<std::uint32_t>(lib.clips.size()));
    for (const auto& [name, d] : lib.clips) {
        o.str(name);
        o.str(d.file);
        o.i32(d.frames);
        o.u32(static_cast<std::uint32_t>(d.labels.size()));
        for (const auto& [label, frame] : d.labels) {
            o.str(label);
            o.i32(frame);
        }
        o.u32(static_cast<std::uint32_t>(d.stops.size()));
        for (int s : d.stops) o.i32(s);
        o.flag(d.autoplay);
        o.u32(static_cast<std::uint32_t>(d.children.size()));
        for (const Placement& p : d.children) writePlacement(o, p);
    }
    o.u32(static_cast<std::uint32_t>(lib.arts.size()));
    for (const auto& [name, a] : lib.arts) {
        o.str(name);
        o.str(a.file);
        // Inline when the art was written in its document rather than in a file of its own.
        const PackEntry* e = pack.find(fs::path(a.file).lexically_normal().generic_string());
        // An inline art carries its document's path, and the entry of that name is a Document and
        // not a File, so its text must be written here. For a picture file the path is enough.
        bool inlined = !e || e->kind != PackEntry::Kind::File;
        o.flag(inlined);
        if (inlined) {
            // The length written does not count the NUL after it, so the reader takes the text by
            // its length and then one byte more.
            o.str(a.svg);
            o.bytes.push_back('\0');
        }
        for (double v : {a.width, a.height, a.originX, a.originY}) o.f64(v);
    }
    o.u32(static_cast<std::uint32_t>(lib.sounds.size()));
    for (const auto& [name, path] : lib.sounds) {
        o.str(name);
        o.str(path);
    }
    o.u32(static_cast<std::uint32_t>(lib.levelFiles.size()));
    for (const auto& [n, path] : lib.levelFiles) {
        o.i32(n);
        o.str(path);
    }
    o.u32(static_cast<std::uint32_t>(lib.catalogues.size()));
    for (const auto& [language, c] : lib.catalogues) {
        o.str(c.language);
        o.str(c.name);
        o.str(c.file);
        o.u32(static_cast<std::uint32_t>(c.texts.size()));
        for (const auto& [key, text] : c.texts) {
            o.str(key);
            o.str(text);
        }
    }
    return std::move(o.bytes);
}

// The library of a pack from its compiled form; what it names must be in the pack.
void readCompiled(std::string_view bytes, const std::shared_ptr<const Pack>& pack, Library& lib) {
    // Reads the parts in the order writeCompiled writes them. Clip bodies and inline pictures stay
    // views into `bytes`, which must therefore live as long as `lib`; in loadLibraryPack they lie
    // in the pack that the library holds. A Bad may leave `lib` partly filled, so a caller has to
    // drop it then.
    FormIn in(bytes, pack->path());
    const Files files(pack);
    lib.fps = in.i32();
    lib.width = in.i32();
    lib.height = in.i32();
    lib.main = in.str();
    // The clips are passed over, checked as they would be read, and each read when first
    // asked for (Library::clip).
    auto unread = std::make_shared<Library::UnreadClips>();
    unread->pack = pack;
    for (std::size_t n = in.count(21); n > 0; --n) {
        std::string name = in.str();
        // The view kept for a clip starts after its name and ends where skipClipBody stops, which
        // is just what readClipBody expects.
        std::size_t start = in.at();
        skipClipBody(in);
        unread->bytes.insert_or_assign(unread->bytes.end(), std::move(name), in.since(start));
    }
    lib.unreadClips = std::move(unread);
    for (std::size_t n = in.count(41); n > 0; --n) {
        ArtDef a;
        a.name = in.str();
        a.file = in.str();
        if (in.flag()) {
            a.svg = in.view();
            // Tests the byte that closes an inline picture; anything else there means that length
            // and content do not fit together.
            if (in.take(1)[0] != '\0') in.damaged("art '" + excerpt(a.name) + "' is not ended");
            a.keep = pack;
        } else if (std::string why; !files.read(a.file, a.svg, a.keep, why)) {
            in.damaged("art '" + excerpt(a.name) + "': " + why);
        }
        for (double* v : {&a.width, &a.height, &a.originX, &a.originY}) *v = in.f64();
        // The name is copied before the call, as `a` is moved in the same call that needs the key.
        std::string name = a.name;
        lib.arts.insert_or_assign(lib.arts.end(), std::move(name), std::move(a));
    }
    for (std::size_t n = in.count(8); n > 0; --n) {
        std::string name = in.str(), path = in.str();
        if (std::string why = files.soundFault(path); !why.empty())
            in.damaged("sound '" + excerpt(name) + "': " + why);
        // Has to come before the next line, which moves `name` and `path` away.
        lib.soundData[name] = files.packed(path);
        lib.sounds[std::move(name)] = std::move(path);
    }
    for (std::size_t n = in.count(8); n > 0; --n) {
        int level = in.i32();
        std::string path = in.str();
        if (std::string why = files.levelFault(path); !why.empty())
            in.damaged("level " + std::to_string(level) + ": " + why);
        lib.levelTexts[level] = files.packed(path);
        lib.levelFiles[level] = std::move(path);
    }
    for (std::size_t n = in.count(16); n > 0; --n) {
        Catalogue c;
        c.language = in.str();
        c.name = in.str();
        c.file = in.str();
        for (std::size_t t = in.count(8); t > 0; --t) {
            std::string key = in.str();
            c.texts.insert_or_assign(c.texts.end(), std::move(key), in.str());
        }
        std::string language = c.language;
        lib.catalogues[std::move(language)] = std::move(c);
    }
    // Every length may have fitted and still leave bytes over when writer and reader disagree on
    // the fields, so the end is checked too.
    if (!in.done()) in.damaged("bytes after the end");
}

// Whether two libraries define the same: every definition, and the bytes of every picture,
// sound and level file.
bool sameLibrary(const Library& a, const Library& b) {
    auto sameArt = [](const auto& x, const auto& y) {
        const ArtDef &p = x.second, &q = y.second;
        return x.first == y.first && p.name == q.name && p.file == q.file && p.svg == q.svg &&
               p.width == q.width && p.height == q.height && p.originX == q.originX &&
               p.originY == q.originY;
    };
    // allClips() makes `b` decode every clip still unread, so the comparison covers the clip
    // bodies and not just the names. The sizes of the arts are compared before std::equal, which
    // walks b's as far as a's reach. Folder and pack are left out, as they say where a library
    // came from.
    return a.fps == b.fps && a.width == b.width && a.height == b.height && a.main == b.main &&
           a.allClips() == b.allClips() && a.arts.size() == b.arts.size() &&
           std::equal(a.arts.begin(), a.arts.end(), b.arts.begin(), sameArt) &&
           a.sounds == b.sounds && a.levelFiles == b.levelFiles && a.soundData == b.soundData &&
           a.levelTexts == b.levelTexts && a.catalogues == b.catalogues;
}

}  // namespace

// Decodes one clip on first use and moves it from the unread bytes to `clips`. The pointer
// returned stays good while the library lives, since later insertions do not move the entries of a
// std::map.
const ClipDef* Library::readClip(const std::string& name) const {
    std::lock_guard<std::mutex> lock(unreadClips->mutex);
    // Looked up again under the lock, because another thread may have decoded the clip already, in
    // which case its bytes are gone from the unread map.
    if (auto it = clips.find(name); it != clips.end()) return &it->second;
    auto unread = unreadClips->bytes.find(name);
    if (unread == unreadClips->bytes.end()) return nullptr;
    // Its bytes passed the same checks when the pack was opened: reading them cannot fail.
    FormIn in(unread->second, unreadClips->pack->path(), FormIn::Part{});
    ClipDef d;
    // The name is the key of the unread map and not part of the body, so it is set here.
    d.name = name;
    readClipBody(in, d);
    unreadClips->bytes.erase(unread);
    return &clips.emplace(name, std::move(d)).first->second;
}

std::string artFault(const ArtDef& art, const std::string& why) {
    return printable(art.file + ": art '" + excerpt(art.name) + "': " + why);
}

std::vector<const ArtDef*> firstScreenArts(const Library& library) {
    // Ordered by name, so the list comes out the same on every run and an art placed several times
    // appears once. The comparison reads names through the pointers, so the library must outlive
    // the result.
    std::set<const ArtDef*, bool (*)(const ArtDef*, const ArtDef*)> arts(
        [](const ArtDef* a, const ArtDef* b) { return a->name < b->name; });
    // Keeps a clip that is placed in many spots from being walked again each time.
    std::set<const ClipDef*> seen;
    std::vector<const ClipDef*> todo;
    auto place = [&](const Placement& p) {
        if (p.kind == Placement::Kind::Art) {
            if (const ArtDef* a = library.art(p.symbol)) arts.insert(a);
        } else if (p.kind == Placement::Kind::Clip) {
            if (const ClipDef* c = library.clip(p.symbol); c && seen.insert(c).second)
                todo.push_back(c);
        }
    };
    // Only the main clip is narrowed to its first frame: a child with frames 1..3 counts, one with
    // 2..5 does not. Below it every child is taken whatever its span, as a nested clip may start
    // at another frame or play on while the main clip stands.
    if (const ClipDef* main = library.clip(library.main))
        for (const Placement& p : main->children)
            if (p.from <= 1 && 1 <= p.to) place(p);
    // Its own stack: clips nest as deep as the library lets them.
    while (!todo.empty()) {
        const ClipDef* c = todo.back();
        todo.pop_back();
        for (const Placement& p : c->children) place(p);
    }
    return {arts.begin(), arts.end()};
}

LoadResult loadLibraryFromDocuments(const std::map<std::string, std::string>& documents,
                                    const std::string& folder, const ArtCheck& checkArt,
                                    const std::string& root) {
    // The views borrow from `documents`, which outlives the call. Inline pictures are copied
    // during parsing, so the library keeps no hold on the caller's strings.
    std::map<std::string, std::string_view> views(documents.begin(), documents.end());
    return load(
        views, folder, [&](const std::string&) { return fs::path(folder); }, Files(), checkArt,
        root.empty() ? folder : root);
}

namespace {

// The JSON documents of an asset folder, by path, in name order.
bool readDocuments(const std::string& folder, std::map<std::string, std::string>& docs,
                   std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = printable(folder) + ": not an asset folder";
        return false;
    }
    std::vector<fs::path> files;
    fs::recursive_directory_iterator it(folder, ec), end;
    if (ec) {
        error = printable(folder) + ": cannot be listed: " + ec.message();
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            error = printable(folder) + ": cannot be listed: " + ec.message();
            return false;
        }
        // A FIFO or device named *.json is refused when it is read, not skipped.
        if (it->path().extension() == ".json" && !it->is_directory(ec)) files.push_back(it->path());
    }
    // The listing comes in no fixed order; sorted, the first file that cannot be read is the same
    // one each time.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::string text, why;
        if (!readFile(p, text, why)) {
            error = printable(p.string()) + ": " + why;
            return false;
        }
        docs[p.string()] = std::move(text);
    }
    if (docs.empty()) {
        error =
            printable(folder) + ": no .json files (the asset library starts at " + "library.json)";
        return false;
    }
    return true;
}

// Art and sound paths are relative to the document's own folder.
fs::path documentFolder(const std::string& file) {
    return fs::path(file).parent_path();
}

}  // namespace

LoadResult loadLibrary(const std::string& folder, const ArtCheck& checkArt) {
    // Owns the texts while load() runs on views of them; nothing in the finished library points
    // back into it.
    std::map<std::string, std::string> docs;
    std::string error;
    if (!readDocuments(folder, docs, error)) return {nullptr, error};
    std::map<std::string, std::string_view> views(docs.begin(), docs.end());
    return load(views, folder, documentFolder, Files(), checkArt, folder);
}

LoadResult loadLibraryPack(std::shared_ptr<const Pack> pack) {
    const std::string& path = pack->path();
    // Both name and kind must fit. Otherwise the pack is read through its documents, as happens
    // inside packLibrary before a compiled form exists.
    if (const PackEntry* compiled = pack->find(kCompiledName);
        compiled && compiled->kind == PackEntry::Kind::Compiled) {
        // The pack's build made this from the documents and checked that it reads back as
        // they do; the checksum says it is still those bytes.
        auto lib = std::make_shared<Library>();
        try {
            readCompiled(compiled->data, pack, *lib);
        } catch (const Bad& b) {
            return {nullptr, printable(b.message)};
        }
        lib->folder = path;
        // Keeps the memory alive that sounds and level texts view without an owner of their own.
        lib->pack = pack;
        return {lib, ""};
    }
    std::map<std::string, std::string_view> docs;
    for (const auto& [name, e] : pack->entries())
        if (e.kind == PackEntry::Kind::Document) docs[name] = e.data;
    if (docs.empty()) return {nullptr, printable(path) + ": the pack holds no asset documents"};
    // The pictures were put through the renderer's check when the pack was written; the
    // checksums say they are still the bytes that passed it.
    // Entries are named from the pack's own root, as the folder it was written from.
    LoadResult r = load(docs, path, documentFolder, Files(pack), {}, ".");
    // The object was made as a non-const Library in load(), so casting the const away from the
    // pointer is allowed. It has to be done here, since load() sees the pack only through Files.
    if (r.library) std::const_pointer_cast<Library>(r.library)->pack = pack;
    return r;
}

// Loads and checks the folder, gathers its files as entries, writes a first pack without the
// compiled form, reads that back and adds the compiled form to a second one. Returns "" on success
// and the fault otherwise; `bytes` is set only at the very end, so it is untouched after a fault.
std::string packLibrary(const std::string& folder, const ArtCheck& checkArt,
                        const std::function<std::string(const Library&)>& checkMore,
                        std::string& bytes) {
    std::map<std::string, std::string> docs;
    std::string error;
    if (!readDocuments(folder, docs, error)) return error;
    std::map<std::string, std::string_view> views(docs.begin(), docs.end());
    LoadResult r = load(views, folder, documentFolder, Files(), checkArt, folder);
    if (!r.library) return r.error;
    if (checkMore)
        if (std::string why = checkMore(*r.library); !why.empty()) return why;
    const Library& lib = *r.library;
    const fs::path root = fs::path(folder).lexically_normal();
    // Names are the paths relative to the folder, as the packed documents build them.
    auto name = [&](const std::string& path) {
        // With the folder "data/assets/game", "data/assets/game/ui/a.svg" becomes "ui/a.svg" and
        // "data/levels/01.json" becomes "../../levels/01.json". A pack's documents are loaded with
        // "." as root and so arrive at the same names.
        return fs::path(path).lexically_normal().lexically_relative(root).generic_string();
    };
    std::map<std::string, PackEntry> entries;
    std::vector<std::string> held;  // the texts read here, alive until written
    // The entries view the strings in this vector. Growing it would move them, and a short string
    // keeps its bytes inside itself, so the views would dangle. addFile runs once for each sound
    // and each level file, so this size is enough.
    held.reserve(lib.sounds.size() + lib.levelFiles.size());
    auto addFile = [&](const std::string& path) -> std::string {
        std::string text, why;
        if (!readFile(path, text, why)) return printable(path) + ": " + why;
        held.push_back(std::move(text));
        entries[name(path)] = {PackEntry::Kind::File, held.back()};
        return "";
    };
    for (const auto& [file, text] : docs) entries[name(file)] = {PackEntry::Kind::Document, text};
    // Inline pictures are left out, as their file is a document and the entry would replace it.
    // The bytes stored are those that load() read and checkArt was given, not a second reading of
    // the file.
    for (const auto& [n, art] : lib.arts)
        if (docs.count(art.file) == 0) entries[name(art.file)] = {PackEntry::Kind::File, art.svg};
    for (const auto& [n, path] : lib.sounds)
        if (std::string why = addFile(path); !why.empty()) return why;
    for (const auto& [n, path] : lib.levelFiles)
        if (std::string why = addFile(path); !why.empty()) return why;
    if (entries.count(kCompiledName))
        return printable(folder) + ": a file is named " + kCompiledName +
               ", the name the pack keeps for itself";
    // The library as a start reads the pack's documents, then in its compiled form, which
    // must read back as the same library.
    std::string plain = writePack(entries), why;
    std::shared_ptr<const Pack> pack = Pack::fromBytes(plain, folder, nullptr, why);
    if (!pack) return printable(why);
    // Without a compiled entry in this pack, its documents are parsed, with every file they name
    // taken from the pack. A file that did not make it into the entries shows up here and not at a
    // start.
    LoadResult parsed = loadLibraryPack(pack);
    if (!parsed.library) return parsed.error;
    std::string compiled = writeCompiled(*parsed.library, *pack);
    // Declared after `compiled`, whose bytes it views, so it is destroyed first.
    Library back;
    try {
        readCompiled(compiled, pack, back);
    } catch (const Bad& b) {
        return printable(b.message);
    }
    if (!sameLibrary(*parsed.library, back))
        return printable(folder) + ": the compiled library does not read back as its documents";
    // The entry views `compiled`, which must stay unchanged until the pack has been written on the
    // next line.
    entries[kCompiledName] = {PackEntry::Kind::Compiled, compiled};
    bytes = writePack(entries);
    return "";
}

}  // namespace qv
