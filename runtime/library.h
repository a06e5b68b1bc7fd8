// The asset library: clip timelines, vector art, text styles and sounds, as loaded from the
// JSON files of an asset folder or from the pack built of one. The formats are documented in
// docs/assets.md.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Pack;  // runtime/pack.h

// A keyframe of a placed child: the transform it has from this frame on. With `tween`
// set, the values move linearly towards the next keyframe.
struct Keyframe {
    int frame = 1;
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double rotation = 0;  // degrees
    double alpha = 1;
    bool tween = false;

    bool operator==(const Keyframe&) const = default;
};

struct TextStyle {
    std::string text;  // as the asset or the code wrote it (English for a keyed text)
    std::string key;   // the catalogue text shown instead, when set
    std::string font = "DejaVu Sans";
    double size = 18;
    unsigned color = 0x000000;   // 0xRRGGBB
    std::string align = "left";  // left | center | right
    bool bold = false;
    double width = 100, height = 24;

    bool operator==(const TextStyle&) const = default;
};

struct GlowDef {
    unsigned color = 0xffff00;
    double alpha = 1, blurX = 6, blurY = 6, strength = 2;
    int quality = 1;
    bool inner = false;

    bool operator==(const GlowDef&) const = default;
};

// One child placed over a span of frames of a clip timeline.
struct Placement {
    enum class Kind { Clip, Art, Text, Rect };
    Kind kind = Kind::Clip;
    std::string name;    // instance name ("" for anonymous art)
    std::string symbol;  // clip or art name; "" for an empty clip (a marker)
    int from = 1, to = 1;
    std::vector<Keyframe> keys;   // at least one, ordered by frame, first at `from`
    TextStyle text;               // Kind::Text
    double rectW = 0, rectH = 0;  // Kind::Rect
    unsigned fill = 0x000000;
    double fillAlpha = 0;  // Kind::Rect: 0 gives an invisible hit area
    double radius = 0;
    bool visible = true;
    bool hand = false;
    std::vector<GlowDef> glows;
    int startFrame = 1;  // Kind::Clip: the frame the instance is built at

    bool operator==(const Placement&) const = default;
};

struct ClipDef {
    std::string name;
    std::string file;  // the JSON file it came from, for messages
    int frames = 1;
    std::map<std::string, int> labels;       // label -> frame
    std::map<int, std::string> frameLabels;  // frame -> label
    std::vector<int> stops;                  // frames whose built-in action stops the clip
    bool autoplay = true;                    // a multi-frame clip plays when built
    std::vector<Placement> children;         // in stacking order, bottom first

    bool operator==(const ClipDef&) const = default;
};

struct ArtDef {
    std::string name;
    std::string file;  // path of the SVG file
    // Its text, followed in memory by a NUL byte; `keep` holds the bytes (a pack's mapping or
    // the text read), so a copy of the ArtDef stays valid.
    std::string_view svg;
    std::shared_ptr<const void> keep;
    double width = 0, height = 0;     // intrinsic size in design units
    double originX = 0, originY = 0;  // where the art's (0,0) sits in the clip
};

// One language's player texts, keyed by stable ids (docs/assets.md).
struct Catalogue {
    std::string language;  // "en", "de": a lower-case language tag
    std::string name;      // the language's own name, for a language switch
    std::string file;
    std::map<std::string, std::string> texts;

    bool operator==(const Catalogue&) const = default;
};

struct Library {
    int fps = 24;
    int width = 800, height = 480;
    std::string main;  // name of the main clip
    std::string folder;
    // Every clip; a pack's are read from its compiled form when first asked for (most belong
    // to levels not yet entered), so ask clip() or allClips(), not this map.
    mutable std::map<std::string, ClipDef> clips;
    // The compiled bytes of a pack's clips not read yet, by name (read by clip()).
    struct UnreadClips;
    std::shared_ptr<UnreadClips> unreadClips;
    std::map<std::string, ArtDef> arts;
    std::map<std::string, std::string> sounds;  // library name -> file path
    std::map<int, std::string> levelFiles;      // level number -> its level file's path
    // Loaded from a pack: the bytes of the sounds and level files, inside `pack`.
    std::map<std::string, std::string_view> soundData;
    std::map<int, std::string_view> levelTexts;
    std::shared_ptr<const void> pack;
    std::map<std::string, Catalogue> catalogues;  // language tag -> its texts

    const ClipDef* clip(const std::string& name) const;
    // Every clip, those not read yet read first.
    const std::map<std::string, ClipDef>& allClips() const;

    const ArtDef* art(const std::string& name) const;

  private:
    const ClipDef* readClip(const std::string& name) const;
};

// What the loader accepts, so that nothing it lets through can exhaust or abort the
// renderer (the largest real values are far below).
inline constexpr int kMaxClipDepth = 64;         // clips placed inside clips
inline constexpr double kMaxBlur = 255;          // a glow's blur, design units
inline constexpr double kMaxGlowStrength = 255;  // a glow's strength
inline constexpr double kMaxFontSize = 1000;     // a text field's size, design units
inline constexpr double kMaxExtent = 100000;     // a text field, rect or art side, design units

// A front end's check of one picture with the renderer's own parser: "" when it can be
// drawn, else what is wrong.
using ArtCheck = std::function<std::string(const ArtDef&)>;

struct LoadResult {
    std::shared_ptr<const Library> library;
    std::string error;  // "file: clip 'X': what is wrong" when library is null
};

// Loads every *.json file of `folder` (sorted by name) into one library and validates it:
// every referenced clip, art and sound must exist, labels and spans must lie inside the
// timeline, keyframes must be ordered. Never throws.
// `checkArt` (when set) checks every art once loaded; a refusal stops the load naming the
// art's file.
LoadResult loadLibrary(const std::string& folder, const ArtCheck& checkArt = {});

// The library of a pack (see packLibrary): the same as its folder gave when it was packed.
// Its pictures were checked then and are not checked again. Never throws.
LoadResult loadLibraryPack(std::shared_ptr<const Pack> pack);

// Loads and checks the asset folder `folder` as loadLibrary does, then `checkMore` (when set:
// "" or its message), and packs every document and every file they name (pictures, sounds,
// level files) into `bytes`. "" or the message of the first fault.
std::string packLibrary(const std::string& folder, const ArtCheck& checkArt,
                        const std::function<std::string(const Library&)>& checkMore,
                        std::string& bytes);

// The same from in-memory documents (file name -> JSON text); SVG files are read from
// `folder`. Used by tests to build small libraries. `root` (default `folder`) is the asset
// folder that the files named must lie in.
LoadResult loadLibraryFromDocuments(const std::map<std::string, std::string>& documents,
                                    const std::string& folder, const ArtCheck& checkArt = {},
                                    const std::string& root = "");

// The loader's message for an art that `ArtCheck` refused: "file: art 'X': why".
std::string artFault(const ArtDef& art, const std::string& why);

// The arts the first screen can show before any time passes: those placed on the main
// clip's first frame, with every frame of the clips placed there and below (any of them may
// play). In name order, each once.
std::vector<const ArtDef*> firstScreenArts(const Library& library);

}  // namespace qv
