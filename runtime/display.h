// The display tree: clips with numbered frames and labels, art, text fields and rectangles.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/library.h"
#include "runtime/text.h"

namespace qv {

class Runtime;
class Clip;

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(double px, double py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
    Rect united(const Rect& o) const;
    Rect intersected(const Rect& o) const;
};

// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Matrix operator*(const Matrix& inner) const;  // this after inner
    bool operator==(const Matrix&) const = default;
    void apply(double& x, double& y) const;
    std::optional<Matrix> inverted() const;
    Rect mapRect(const Rect& r) const;  // axis-aligned bounds of the mapped rectangle
};

struct GlowFilter : GlowDef {
    GlowFilter() = default;
    GlowFilter(const GlowDef& d) : GlowDef(d) {}
};

enum class PointerEvent { Press, Click };

struct PointerInfo {
    double stageX = 0, stageY = 0;
    class DisplayObject* target = nullptr;         // the object that was hit
    class DisplayObject* currentTarget = nullptr;  // the object whose handler runs
};

using Handler = std::function<void(const PointerInfo&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    enum class Type { Clip, Art, Text, Rect };

    DisplayObject(Runtime& rt, Type type, std::string name);
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Type type() const { return type_; }
    const std::string& name() const { return name_; }
    Runtime& runtime() const { return rt_; }
    Clip* parent() const { return parent_; }
    Clip* asClip();
    // Dot-separated instance names from the main clip (or the root) down to this object.
    std::string path() const;
    bool onStage() const;

    // Transform in the parent. Changing any of it from code takes the object out of the
    // timeline's keyframe control, as an editor runtime does.
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    void setScale(double sx, double sy);
    void setRotation(double deg);
    void setAlpha(double a);
    void setVisible(bool v);
    // Used by the timeline: applies a keyframe without taking control away from it.
    void applyKeyframe(const Keyframe& k);

    Matrix localMatrix() const;
    Matrix stageMatrix() const;  // local -> stage coordinates
    // Bounds of this object alone (no children) in its own coordinates; empty for clips.
    virtual Rect ownBounds() const { return {}; }
    // Whether a stage point falls inside this object's own drawing (children not included).
    bool containsStagePoint(double x, double y) const;
    // Bounds of the object and its visible descendants in stage coordinates.
    Rect stageBounds() const;
    // The same, widened by the glow filters of the object and its ancestors' filters.
    Rect paintBounds() const;

    // Pointer input.
    void setHandCursor(bool on);
    bool handCursor() const { return hand_; }
    // The input switch: off turns pointer input off for this object and its subtree.
    void setInputEnabled(bool on);
    bool inputEnabled() const { return input_; }
    // A handler added under a key already used for that event replaces the earlier one.
    void addHandler(PointerEvent ev, const std::string& key, Handler h);
    void removeHandler(PointerEvent ev, const std::string& key);
    void removeAllHandlers();
    bool hasHandler(PointerEvent ev, const std::string& key) const;
    int handlerCount() const;
    bool dispatch(PointerEvent ev, PointerInfo& info);  // runs this object's handlers

    // Glow filters.
    const std::vector<GlowFilter>& filters() const { return filters_; }
    void setFilters(std::vector<GlowFilter> f);

    // Run-time fields the game attaches to objects (`num`, `ind`, `id`).
    void setField(const std::string& key, int value) { fields_[key] = value; }
    int field(const std::string& key, int fallback = 0) const;
    bool hasField(const std::string& key) const { return fields_.count(key) > 0; }

    // Damage: marks the area the object covers now (and will cover at the next render)
    // as needing a redraw.
    void invalidate();
    // Moves on with every change of the object or anything inside it (transform,
    // visibility, look, children) and is never the same for two objects: what a cache
    // learnt of a subtree holds while its revision stays.
    std::uint64_t revision() const { return revision_; }

  protected:
    friend class Clip;
    friend class Runtime;
    Runtime& rt_;
    Type type_;
    std::string name_;
    Clip* parent_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool scripted_ = false;
    bool hand_ = false;
    bool input_ = true;
    int placement_ = -1;  // index of the placement that built it, -1 when added by code
    // Clips in this subtree (itself included) that advance at a display frame: the frame
    // walk enters only subtrees where this is above zero.
    int playingBelow_ = 0;
    std::uint64_t revision_;
    // Moves the revisions of the object and its ancestors on, each ancestor noting which
    // child the change came through.
    void bump();
    // Sets the parent link, moving this subtree's playing count from the old chain of
    // ancestors to the new one.
    void setParent(Clip* p);
    std::vector<GlowFilter> filters_;
    std::map<std::string, int> fields_;
    std::vector<std::pair<std::string, Handler>> press_, click_;
};

class ArtNode : public DisplayObject {
  public:
    ArtNode(Runtime& rt, std::string name, const ArtDef* def);
    const ArtDef* def() const { return def_; }
    Rect ownBounds() const override;

  private:
    const ArtDef* def_;
};

class RectNode : public DisplayObject {
  public:
    RectNode(Runtime& rt, std::string name, double w, double h, unsigned fill, double fillAlpha,
             double radius);
    Rect ownBounds() const override { return {0, 0, w_, h_}; }
    double width() const { return w_; }
    double height() const { return h_; }
    unsigned fill() const { return fill_; }
    double fillAlpha() const { return fillAlpha_; }
    double radius() const { return radius_; }

  private:
    double w_, h_;
    unsigned fill_;
    double fillAlpha_, radius_;
};

class TextField : public DisplayObject {
  public:
    TextField(Runtime& rt, std::string name, TextStyle style);
    // The text as the asset or the code gave it; the one the driver reports.
    const std::string& text() const { return style_.text; }
    // A literal text: numbers and the like, shown as they are in every language.
    void setText(const std::string& t);
    // A catalogue text, `english` its English (kept as text()), with its named values.
    void setKey(const std::string& key, const std::string& english, TextArgs args = {});
    const std::string& key() const { return style_.key; }
    // What the player reads: the catalogue's text in the runtime's language, looked up
    // when the field is drawn.
    std::string shown() const;
    const TextStyle& style() const { return style_; }
    Rect ownBounds() const override { return {0, 0, style_.width, style_.height}; }
    // The language changed: draw it again.
    void relabel() { invalidate(); }

  private:
    TextStyle style_;
    TextArgs args_;
};

using Script = std::function<void()>;

class Clip : public DisplayObject {
  public:
    Clip(Runtime& rt, std::string name, const ClipDef* def);
    ~Clip() override;

    const ClipDef* def() const { return def_; }
    int currentFrame() const { return frame_; }
    int totalFrames() const { return def_ ? def_->frames : 1; }
    bool isPlaying() const { return playing_; }
    // The label of the current frame or, when it has none, of the nearest labelled frame
    // before it; "" when there is none.
    std::string currentLabel() const;
    std::optional<int> frameOf(const std::string& label) const;

    void stop() { setPlaying(false); }
    void play() { setPlaying(true); }
    // Jumps. Arriving on a frame updates the children and runs the frame's script before
    // the call returns; a jump to the frame shown runs nothing. An unknown label or a frame
    // out of range writes a trace line and changes nothing.
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);

    // Frame scripts: one per frame; setting one replaces what the frame had.
    void setFrameScript(int frame, Script s);

    // Children, in stacking order (index 0 at the bottom).
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayObject* child(const std::string& name) const;  // null when absent
    Clip* childClip(const std::string& name) const;
    // Like child(), but a missing name is a content fault: writes a trace line.
    DisplayObject* need(const std::string& name) const;
    Clip* needClip(const std::string& name) const;
    // A descendant by a dot path of instance names ("m6.m6_2.c1"; "" is the clip itself):
    // null when a part is absent or a part before the last is no clip. needClipAt also
    // wants a clip at the end, and a missing part is a content fault.
    DisplayObject* at(const std::string& path) const;
    Clip* clipAt(const std::string& path) const;
    Clip* needClipAt(const std::string& path) const;
    int childIndex(const DisplayObject* c) const;  // -1 when not a child
    void setChildIndex(DisplayObject* c, int index);
    // Adds on top (moving it from its parent). An object added by code is no longer under
    // timeline control. Adding the clip itself or one of its ancestors is refused.
    void addChild(std::shared_ptr<DisplayObject> c);
    // A timeline instance removed by code stays away while its span lasts.
    void removeChild(DisplayObject* c);

    // Advances a playing clip by one frame (from the display frame only).
    void step();
    // How many times the playhead has arrived on a frame; a deferred arrival runs only if
    // the clip has not moved since it was bound.
    std::uint64_t arrivals() const { return arrivals_; }

    // For a renderer that measured this clip at revision `since`: appends the children
    // changed after it (some more than once), and answers true, when the children are the
    // same ones in the same order as then; false when that is not known, and then every
    // child is to be looked at.
    bool changedSince(std::uint64_t since, std::vector<const DisplayObject*>& out) const;

  private:
    friend class Runtime;
    friend class DisplayObject;
    DisplayObject* walk(const std::string& path, bool need) const;
    bool advances() const { return playing_ && totalFrames() > 1; }
    void setPlaying(bool on);
    void jump(int frame, bool play);
    void jump(const std::string& label, bool play);
    void enterFrame(int frame, bool runScript);
    void updateChildren(int frame);
    std::shared_ptr<DisplayObject> build(int placementIndex);
    void applyTimeline(DisplayObject& c, const Placement& p, int frame);
    void arrive(int frame);
    void noteChange(std::uint64_t revision, const DisplayObject* child);
    // Children added, removed or moved in the stacking order.
    void restructured();

    const ClipDef* def_;
    int frame_ = 1;
    bool playing_ = false;
    // The display frame count when it was built: a clip built during a display frame is
    // not advanced in that same frame.
    std::uint64_t builtFrame_ = 0;
    std::uint64_t arrivals_ = 0;
    std::map<int, Script> scripts_;
    std::vector<std::shared_ptr<DisplayObject>> children_;
    // Placements whose instance code removed: not rebuilt until their span is left.
    std::set<int> dropped_;
    // Which child each change since the log was last emptied came through, oldest first;
    // changes at or before logFloor_ may be missing. structure_ is the revision of the last
    // change of who the children are.
    std::vector<std::pair<std::uint64_t, const DisplayObject*>> changeLog_;
    std::uint64_t logFloor_ = 0;
    std::uint64_t structure_ = 0;
};

}  // namespace qv
