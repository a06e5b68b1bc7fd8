/*
 * Keeps a tree of positioned objects whose clips follow frame timelines, and records what must be
 * repainted as it changes. Setters and timeline poses call invalidate() before they write, so the
 * old area is damaged while it can still be measured; bump() then gives the object and its
 * ancestors one new revision. Clip::step() and the jumps lead to enterFrame(), which sets the
 * frame, matches the children to the placements and then runs the frame's script. A clip owns its
 * children through shared_ptr, while the link back to the parent is a raw pointer that must be
 * cleared when a child leaves.
 */
#include "runtime/display.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "runtime/runtime.h"

namespace qv {

// ---------------------------------------------------------------- geometry

Rect Rect::united(const Rect& o) const {
    // An empty side is skipped rather than merged, otherwise an empty rectangle at 0,0 would
    // stretch the result to the origin.
    if (empty()) return o;
    if (o.empty()) return *this;
    double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    double x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::intersected(const Rect& o) const {
    double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    double x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rectangles that merely share an edge do not overlap: the result is the empty rectangle, not
    // one of zero width.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The product applies m first and this matrix second, which is why a parent's matrix stands on the
// left of its child's.
Matrix Matrix::operator*(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

void Matrix::apply(double& px, double& py) const {
    double nx = a * px + c * py + tx;
    double ny = b * px + d * py + ty;
    px = nx;
    py = ny;
}

std::optional<Matrix> Matrix::inverted() const {
    double det = a * d - b * c;
    // A scale of 0 on either axis flattens the plane to a line and has no inverse, so callers must
    // handle an empty result.
    if (std::fabs(det) < 1e-12) return std::nullopt;
    Matrix r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The offset is chosen so that (tx, ty) maps back to the origin. With scale 2 and tx 10, r.a
    // is 0.5 and r.tx is -5, so 10 gives 0.5 * 10 - 5 = 0.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// The result is the upright box around the four mapped corners, so it can be larger than the
// turned shape. A 10 by 10 square at the origin turned by 90 degrees becomes {-10, 0, 10, 10}.
Rect Matrix::mapRect(const Rect& r) const {
    if (r.empty()) return {};
    double xs[4] = {r.x, r.x + r.w, r.x, r.x + r.w};
    double ys[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        apply(xs[i], ys[i]);
        x0 = std::min(x0, xs[i]);
        y0 = std::min(y0, ys[i]);
        x1 = std::max(x1, xs[i]);
        y1 = std::max(y1, ys[i]);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------- DisplayObject

namespace {

// One sequence for every object of every runtime, so a revision names one state of one
// object even where a new object takes the address of one that is gone.
std::atomic<std::uint64_t> revisions{0};

// The first number handed out is 1. Relaxed order is enough because the numbers must only be
// distinct and rising; no other data is published through them.
std::uint64_t nextRevision() {
    return revisions.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

DisplayObject::DisplayObject(Runtime& rt, Type type, std::string name)
    : rt_(rt), type_(type), name_(std::move(name)), revision_(nextRevision()) {}

DisplayObject::~DisplayObject() = default;

// The type tag given to the constructor stands in for a dynamic_cast, so Type::Clip must be passed
// by Clip alone.
Clip* DisplayObject::asClip() {
    return type_ == Type::Clip ? static_cast<Clip*>(this) : nullptr;
}

// Names are gathered upwards and joined in reverse, stopping below the main clip or the root, for
// example "menu.play". A detached object gets a path from its topmost ancestor.
std::string DisplayObject::path() const {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (o == rt_.mainClip() || o == &rt_.root()) break;
        chain.push_back(o);
    }
    std::string p;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!p.empty()) p += '.';
        p += (*it)->name_.empty() ? "(unnamed)" : (*it)->name_;
    }
    return p.empty() ? "(main)" : p;
}

bool DisplayObject::onStage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o == &rt_.root();
}

void DisplayObject::setX(double v) {
    setPosition(v, y_);
}
void DisplayObject::setY(double v) {
    setPosition(x_, v);
}

void DisplayObject::setPosition(double x, double y) {
    // Set even when the value does not change: a script that writes a position takes the object
    // over, and updateChildren() then stops applying keyframes to it.
    scripted_ = true;
    if (x == x_ && y == y_) return;
    invalidate();
    x_ = x;
    y_ = y;
}

void DisplayObject::setScale(double sx, double sy) {
    scripted_ = true;
    if (sx == scaleX_ && sy == scaleY_) return;
    invalidate();
    scaleX_ = sx;
    scaleY_ = sy;
}

void DisplayObject::setRotation(double deg) {
    scripted_ = true;
    if (deg == rotation_) return;
    invalidate();
    rotation_ = deg;
}

void DisplayObject::setAlpha(double a) {
    scripted_ = true;
    if (a == alpha_) return;
    invalidate();
    alpha_ = a;
}

// Unlike the other setters this leaves scripted_ alone, so a hidden or shown object goes on
// following its timeline. Bounds ignore the object's own flag, so showing a hidden object damages
// the area it is about to cover.
void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    invalidate();
    visible_ = v;
}

// Writes the pose without setting scripted_, which keeps the object under the timeline's control.
// An unchanged pose returns early, so a still object costs no damage and no new revision.
void DisplayObject::applyKeyframe(const Keyframe& k) {
    if (k.x == x_ && k.y == y_ && k.scaleX == scaleX_ && k.scaleY == scaleY_ &&
        k.rotation == rotation_ && k.alpha == alpha_)
        return;
    invalidate();
    x_ = k.x;
    y_ = k.y;
    scaleX_ = k.scaleX;
    scaleY_ = k.scaleY;
    rotation_ = k.rotation;
    alpha_ = k.alpha;
}

Matrix DisplayObject::localMatrix() const {
    double r = rotation_ * M_PI / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    // Scale acts first, then rotation, then the move to x, y. With scaleX 2 and a rotation of 90
    // degrees, the local point (1, 0) lands at (x, y + 2).
    return {cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, x_, y_};
}

Matrix DisplayObject::stageMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

namespace {

// Gathers the box of an object and its visible descendants under matrix m. With paint set, glow
// margins are added at each level after the children are joined, since a clip's glow spreads
// around its whole content.
Rect boundsIn(const DisplayObject& o, const Matrix& m, bool paint) {
    Rect r = m.mapRect(o.ownBounds());
    if (o.type() == DisplayObject::Type::Clip) {
        auto* c = static_cast<const Clip*>(&o);
        for (const auto& ch : c->children()) {
            if (!ch->visible()) continue;
            r = r.united(boundsIn(*ch, m * ch->localMatrix(), paint));
        }
    }
    if (paint && !r.empty()) {
        double mx = 0, my = 0;
        for (const GlowFilter& g : o.filters()) {
            if (g.inner) continue;
            // Filters of one object share the widest margin instead of adding up; a blurX of 10
            // gives 10 * 1.5 + 2 = 17 on each side. Inner glows stay within the shape and add
            // nothing.
            mx = std::max(mx, g.blurX * 1.5 + 2);
            my = std::max(my, g.blurY * 1.5 + 2);
        }
        r = {r.x - mx, r.y - my, r.w + 2 * mx, r.h + 2 * my};
    }
    return r;
}

}  // namespace

// The point is taken into local space instead of mapping the box out, so a rotated object is
// tested against its true shape and not its upright stage box. Children are not looked at.
bool DisplayObject::containsStagePoint(double x, double y) const {
    Rect b = ownBounds();
    if (b.empty()) return false;
    auto inv = stageMatrix().inverted();
    if (!inv) return false;
    inv->apply(x, y);
    return b.contains(x, y);
}

Rect DisplayObject::stageBounds() const {
    return boundsIn(*this, stageMatrix(), false);
}

Rect DisplayObject::paintBounds() const {
    Rect r = boundsIn(*this, stageMatrix(), true);
    // Glows of ancestors spread around their whole content, this object included.
    for (const DisplayObject* p = parent_; p; p = p->parent_) {
        // Margins of successive ancestor glows add up here, which may damage more than is needed
        // but does not cut off a glow's edge.
        for (const GlowFilter& g : p->filters()) {
            if (g.inner || r.empty()) continue;
            double mx = g.blurX * 1.5 + 2, my = g.blurY * 1.5 + 2;
            r = {r.x - mx, r.y - my, r.w + 2 * mx, r.h + 2 * my};
        }
    }
    // Anti-aliased edges reach into the neighbouring pixel.
    if (!r.empty()) r = {r.x - 1, r.y - 1, r.w + 2, r.h + 2};
    return r;
}

// playingBelow_ counts the advancing clips in a subtree, the object itself included. The old
// ancestors lose the count before the link changes and the new ones gain it afterwards; a changed
// order would adjust the wrong chain.
void DisplayObject::setParent(Clip* p) {
    if (playingBelow_)
        for (Clip* a = parent_; a; a = a->parent_) a->playingBelow_ -= playingBelow_;
    parent_ = p;
    if (playingBelow_)
        for (Clip* a = parent_; a; a = a->parent_) a->playingBelow_ += playingBelow_;
}

void DisplayObject::setHandCursor(bool on) {
    hand_ = on;
}

void DisplayObject::setInputEnabled(bool on) {
    input_ = on;
}

// A known key has its function replaced in place, so it keeps its turn in the calling order; a new
// key is heard last.
void DisplayObject::addHandler(PointerEvent ev, const std::string& key, Handler h) {
    auto& list = ev == PointerEvent::Press ? press_ : click_;
    for (auto& [k, fn] : list) {
        if (k == key) {
            fn = std::move(h);
            return;
        }
    }
    list.emplace_back(key, std::move(h));
}

void DisplayObject::removeHandler(PointerEvent ev, const std::string& key) {
    auto& list = ev == PointerEvent::Press ? press_ : click_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& e) { return e.first == key; }),
               list.end());
}

void DisplayObject::removeAllHandlers() {
    press_.clear();
    click_.clear();
}

bool DisplayObject::hasHandler(PointerEvent ev, const std::string& key) const {
    const auto& list = ev == PointerEvent::Press ? press_ : click_;
    return std::any_of(list.begin(), list.end(), [&](auto& e) { return e.first == key; });
}

int DisplayObject::handlerCount() const {
    return static_cast<int>(press_.size() + click_.size());
}

bool DisplayObject::dispatch(PointerEvent ev, PointerInfo& info) {
    // A snapshot: handlers removed or added while the event runs do not change who hears it.
    auto list = ev == PointerEvent::Press ? press_ : click_;
    info.currentTarget = this;
    for (auto& [key, fn] : list) fn(info);
    // True when there was a listener at the start of the event, whatever the handlers did with it
    // or removed meanwhile.
    return !list.empty();
}

void DisplayObject::setFilters(std::vector<GlowFilter> f) {
    invalidate();
    filters_ = std::move(f);
}

int DisplayObject::field(const std::string& key, int fallback) const {
    auto it = fields_.find(key);
    return it == fields_.end() ? fallback : it->second;
}

// Called just before a change: the area covered until now is damaged, then the
// revisions of the object and its ancestors move on.
void DisplayObject::invalidate() {
    // A detached object has nothing on screen to damage, but its revision still moves on. While it
    // is attached, the parent chain must be intact here, because both the stage test and the
    // bounds walk it.
    if (onStage()) {
        rt_.addDamage(paintBounds());
        rt_.markChanged(this);
    }
    bump();
}

// The same number goes to the object and all its ancestors, and each ancestor logs which direct
// child led to the change. A reader can thus follow the logs down from the root to what changed.
void DisplayObject::bump() {
    std::uint64_t r = nextRevision();
    revision_ = r;
    for (DisplayObject* o = this; o->parent_; o = o->parent_) {
        o->parent_->revision_ = r;
        o->parent_->noteChange(r, o);
    }
}

// ---------------------------------------------------------------- leaves

ArtNode::ArtNode(Runtime& rt, std::string name, const ArtDef* def)
    : DisplayObject(rt, Type::Art, std::move(name)), def_(def) {}

Rect ArtNode::ownBounds() const {
    if (!def_) return {};
    // The origin is the art's point that lies at the node's position: a width of 40 with originX
    // 10 spans -10 to 30.
    return {-def_->originX, -def_->originY, def_->width, def_->height};
}

RectNode::RectNode(Runtime& rt, std::string name, double w, double h, unsigned fill,
                   double fillAlpha, double radius)
    : DisplayObject(rt, Type::Rect, std::move(name)),
      w_(w),
      h_(h),
      fill_(fill),
      fillAlpha_(fillAlpha),
      radius_(radius) {}

TextField::TextField(Runtime& rt, std::string name, TextStyle style)
    : DisplayObject(rt, Type::Text, std::move(name)), style_(std::move(style)) {}

// Plain text ends the link to a translation key. The same words under a key still count as a
// change, since the key and its arguments have to go.
void TextField::setText(const std::string& t) {
    if (t == style_.text && style_.key.empty()) return;
    invalidate();
    style_.text = t;
    style_.key.clear();
    args_.clear();
}

void TextField::setKey(const std::string& key, const std::string& english, TextArgs args) {
    if (key == style_.key && english == style_.text && args == args_) return;
    invalidate();
    style_.key = key;
    // The English text is stored beside the key because shown() hands it to the text lookup, which
    // is made anew at each call.
    style_.text = english;
    args_ = std::move(args);
}

std::string TextField::shown() const {
    return style_.key.empty() ? style_.text : rt_.text(style_.key, style_.text, args_);
}

// ---------------------------------------------------------------- Clip

namespace {

// Keeps a chain of jumps made inside arrival scripts from running away.
struct JumpGuard {
    // The depth goes up even when the limit is passed, and the destructor takes it down in either
    // case, so the count stays balanced. The guard must live until enterFrame() returns for nested
    // jumps to be counted.
    explicit JumpGuard(Runtime& rt) : rt(rt) { ok = ++rt.jumpDepth() <= Runtime::kMaxJumpDepth; }
    ~JumpGuard() { --rt.jumpDepth(); }
    Runtime& rt;
    bool ok;
};

}  // namespace

Clip::Clip(Runtime& rt, std::string name, const ClipDef* def)
    : DisplayObject(rt, Type::Clip, std::move(name)), def_(def) {
    if (def_) {
        // Stops from the definition are ordinary frame scripts, so they run on arrival like the
        // others.
        for (int f : def_->stops) scripts_[f] = [this] { stop(); };
        playing_ = def_->autoplay && def_->frames > 1;
        // Seeds the clip's own share of the count; ancestors receive it when setParent() attaches
        // the clip.
        playingBelow_ = advances() ? 1 : 0;
    }
}

// Its parent, if any, is going too: only the children's own links need clearing.
Clip::~Clip() {
    for (auto& c : children_) c->parent_ = nullptr;
}

// The log stays within the number of children: past that, looking at them all costs no
// more than reading it.
void Clip::noteChange(std::uint64_t revision, const DisplayObject* child) {
    if (changeLog_.size() >= children_.size() + 64) {
        changeLog_.clear();
        // The floor lies just below the entry about to be logged. If the log is emptied at
        // revision 500, the floor is 499: a question since 499 can still be answered, one since
        // 498 cannot.
        logFloor_ = revision - 1;
    }
    changeLog_.emplace_back(revision, child);
}

void Clip::restructured() {
    // bump() must come first, as structure_ takes the new revision; that makes earlier questions
    // to changedSince() fail.
    bump();
    structure_ = revision_;
}

// False means the log cannot tell and all children must be looked at. On true, the children are
// appended newest first, and one that changed several times appears several times.
bool Clip::changedSince(std::uint64_t since, std::vector<const DisplayObject*>& out) const {
    // Entries after a change of who the children are name children that are there now.
    if (structure_ > since || logFloor_ > since) return false;
    for (auto it = changeLog_.rbegin(); it != changeLog_.rend() && it->first > since; ++it)
        out.push_back(it->second);
    return true;
}

void Clip::setPlaying(bool on) {
    bool before = advances();
    playing_ = on;
    int delta = int(advances()) - int(before);
    // The walk starts at the clip itself, as its own count includes it, and is skipped when its
    // advancing state did not change.
    if (delta)
        for (DisplayObject* a = this; a; a = a->parent_) a->playingBelow_ += delta;
}

std::string Clip::currentLabel() const {
    if (!def_ || def_->frameLabels.empty()) return "";
    // Finds the first label after the frame and steps back one. With labels at frames 1 and 10,
    // frame 9 gives the label of 1 and frame 10 its own; before the first label the answer is
    // empty.
    auto it = def_->frameLabels.upper_bound(frame_);
    if (it == def_->frameLabels.begin()) return "";
    return std::prev(it)->second;
}

std::optional<int> Clip::frameOf(const std::string& label) const {
    if (!def_) return std::nullopt;
    auto it = def_->labels.find(label);
    if (it == def_->labels.end()) return std::nullopt;
    return it->second;
}

// A jump: stop or play, then arrive on the frame unless it is the one shown.
void Clip::jump(int frame, bool play) {
    if (frame < 1 || frame > totalFrames()) {
        rt_.fault("missing frame " + std::to_string(frame) + " in " + path());
        return;
    }
    // Set before arriving, so that a stop() in the frame's script has the last word. A jump to the
    // frame already shown changes the playing state without running its script again.
    setPlaying(play);
    if (frame == frame_) return;
    JumpGuard guard(rt_);
    if (!guard.ok) {
        rt_.fault("runaway jump chain cut at " + path());
        return;
    }
    enterFrame(frame, true);
}

void Clip::jump(const std::string& label, bool play) {
    auto f = frameOf(label);
    if (!f) {
        rt_.fault("missing label '" + label + "' in " + path());
        return;
    }
    jump(*f, play);
}

void Clip::gotoAndStop(int frame) {
    jump(frame, false);
}

void Clip::gotoAndStop(const std::string& label) {
    jump(label, false);
}

void Clip::gotoAndPlay(int frame) {
    jump(frame, true);
}

void Clip::gotoAndPlay(const std::string& label) {
    jump(label, true);
}

// Replaces whatever the frame had, a built-in stop included; the new script must call stop()
// itself if the clip should halt there.
void Clip::setFrameScript(int frame, Script s) {
    scripts_[frame] = std::move(s);
}

// Names need not be unique: the lowest child in the drawing order wins.
DisplayObject* Clip::child(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Clip* Clip::childClip(const std::string& name) const {
    DisplayObject* c = child(name);
    return c ? c->asClip() : nullptr;
}

DisplayObject* Clip::need(const std::string& name) const {
    DisplayObject* c = child(name);
    if (!c) rt_.fault("missing child '" + name + "' in " + path());
    return c;
}

Clip* Clip::needClip(const std::string& name) const {
    DisplayObject* c = child(name);
    if (!c || !c->asClip()) {
        rt_.fault("missing child '" + name + "' in " + path());
        return nullptr;
    }
    return c->asClip();
}

// An empty path means this clip. Parts before the last must be clips, while the last may be any
// object. With need set, the first missing part is reported by the clip where the search failed.
DisplayObject* Clip::walk(const std::string& path, bool need) const {
    if (path.empty()) return const_cast<Clip*>(this);
    const Clip* c = this;
    size_t from = 0;
    for (;;) {
        size_t dot = path.find('.', from);
        std::string name = path.substr(from, dot == std::string::npos ? dot : dot - from);
        if (dot == std::string::npos) return need ? c->need(name) : c->child(name);
        c = need ? c->needClip(name) : c->childClip(name);
        if (!c) return nullptr;
        from = dot + 1;
    }
}

DisplayObject* Clip::at(const std::string& path) const {
    return walk(path, false);
}

Clip* Clip::clipAt(const std::string& path) const {
    DisplayObject* o = walk(path, false);
    return o ? o->asClip() : nullptr;
}

Clip* Clip::needClipAt(const std::string& path) const {
    DisplayObject* o = walk(path, true);
    // walk() has already reported a missing part, so only an object of the wrong kind is reported
    // here.
    if (o && !o->asClip()) {
        rt_.fault("missing child '" + path + "' in " + this->path());
        return nullptr;
    }
    return o ? o->asClip() : nullptr;
}

int Clip::childIndex(const DisplayObject* c) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == c) return static_cast<int>(i);
    return -1;
}

void Clip::setChildIndex(DisplayObject* c, int index) {
    int from = childIndex(c);
    if (from < 0) return;
    index = std::clamp(index, 0, numChildren() - 1);
    if (index == from) return;
    c->invalidate();
    auto keep = children_[from];
    children_.erase(children_.begin() + from);
    // The index is the final position, since the child is taken out first: moving A to 2 in A B C
    // D gives B C A D.
    children_.insert(children_.begin() + index, keep);
    restructured();
}

void Clip::addChild(std::shared_ptr<DisplayObject> c) {
    if (!c) return;
    // Adding a clip to itself or to its own descendant would close a loop, and the walks up the
    // parents would not end.
    for (const DisplayObject* a = this; a; a = a->parent_) {
        if (a == c.get()) {
            rt_.fault("cannot add " + c->path() + " inside itself (" + path() + ")");
            return;
        }
    }
    // This also covers a child already in this clip: it is taken out and ends on top.
    if (c->parent_) c->parent_->removeChild(c.get());
    // Its placement index belonged to the old parent's timeline.
    c->placement_ = -1;
    c->setParent(this);
    children_.push_back(std::move(c));
    // Called once the parent link is set, so that the object counts as on stage and the area it
    // now covers is damaged.
    children_.back()->invalidate();
    restructured();
}

void Clip::removeChild(DisplayObject* c) {
    int i = childIndex(c);
    if (i < 0) return;
    // Must run before the parent link goes, or the object would no longer count as on stage and
    // its old area would stay undamaged.
    c->invalidate();
    auto keep = children_[static_cast<size_t>(i)];
    children_.erase(children_.begin() + i);
    // Remembers that code took out a timeline child, so updateChildren() does not build it again
    // within the same span.
    if (keep->placement_ >= 0) dropped_.insert(keep->placement_);
    keep->placement_ = -1;
    keep->setParent(nullptr);
    restructured();
}

void Clip::step() {
    if (!playing_ || totalFrames() <= 1) return;
    // Frames count from 1, so a clip of 3 frames goes from 3 back to 1.
    int next = frame_ + 1 > totalFrames() ? 1 : frame_ + 1;
    JumpGuard guard(rt_);
    if (!guard.ok) {
        rt_.fault("runaway jump chain cut at " + path());
        return;
    }
    enterFrame(next, true);
}

void Clip::enterFrame(int frame, bool runScript) {
    frame_ = frame;
    ++arrivals_;
    // Children are brought up to date before the script runs, so it can reach those that begin on
    // this frame.
    updateChildren(frame);
    if (runScript) arrive(frame);
}

void Clip::arrive(int frame) {
    auto it = scripts_.find(frame);
    if (it == scripts_.end()) return;
    // The script may rebind its own frame or drop this clip: run a copy, keep the clip.
    Script s = it->second;
    // The lock gives null, without throwing, for a clip that no shared_ptr owns.
    auto keep = weak_from_this().lock();
    s();
}

void Clip::updateChildren(int frame) {
    if (!def_) return;
    const auto& places = def_->children;
    auto inSpan = [frame](const Placement& p) { return frame >= p.from && frame <= p.to; };
    // Instances whose span has ended go, the rest keep their order: one pass.
    {
        size_t keep = 0;
        for (size_t i = 0; i < children_.size(); ++i) {
            auto& c = children_[i];
            // Children added by code have placement -1 and stay whatever the frame.
            if (c->placement_ >= 0 && !inSpan(places[static_cast<size_t>(c->placement_)])) {
                c->invalidate();
                c->setParent(nullptr);
                c->placement_ = -1;
                continue;
            }
            if (keep != i) children_[keep] = std::move(c);
            ++keep;
        }
        if (keep != children_.size()) {
            children_.resize(keep);
            restructured();
        }
    }
    for (auto it = dropped_.begin(); it != dropped_.end();) {
        const Placement& p = places[static_cast<size_t>(*it)];
        // A removal is forgotten once the frame is outside the span. A child with span 5 to 10
        // removed at 7 stays gone at 8; after a visit to frame 11 it is built again on return.
        it = inSpan(p) ? std::next(it) : dropped_.erase(it);
    }
    // Instances whose span begins are built fresh at their first frame; the rest are kept
    // and follow their keyframes unless code has moved them. A new instance goes just below
    // the first child from a later placement, or on top: found by the running maximum of the
    // placements below each child, which only grows, so the whole update stays linear.
    std::vector<DisplayObject*> existing(places.size(), nullptr);
    for (const auto& c : children_)
        if (c->placement_ >= 0) existing[static_cast<size_t>(c->placement_)] = c.get();
    struct Fresh {
        size_t before;  // index among the children kept
        std::shared_ptr<DisplayObject> object;
    };
    std::vector<Fresh> fresh;
    size_t scan = 0;
    int highest = -1;  // the largest placement among children_[0, scan)
    for (size_t pi = 0; pi < places.size(); ++pi) {
        const Placement& p = places[pi];
        if (!inSpan(p)) continue;
        if (!dropped_.empty() && dropped_.count(static_cast<int>(pi))) continue;
        if (DisplayObject* e = existing[pi]) {
            // A single keyframe holds the same pose throughout, so there is nothing to follow.
            if (!e->scripted_ && p.keys.size() > 1) applyTimeline(*e, p, frame);
            continue;
        }
        while (scan < children_.size() && highest <= static_cast<int>(pi))
            highest = std::max(highest, children_[scan++]->placement_);
        // The scan stopped just past the first child of a later placement. For kept placements 0,
        // -1, 3 and a new 2, scan is 3 and before is 2, so the new child goes right below
        // placement 3; a new 5 would go on top.
        size_t before = highest > static_cast<int>(pi) ? scan - 1 : children_.size();
        auto c = build(static_cast<int>(pi));
        // The pose is set while the object is detached, so its default position is not damaged.
        applyTimeline(*c, p, frame);
        c->setParent(this);
        c->invalidate();
        fresh.push_back({before, std::move(c)});
    }
    if (fresh.empty()) return;
    // Laid in with one merge: each before the child it was found below, in placement order.
    std::vector<std::shared_ptr<DisplayObject>> merged;
    merged.reserve(children_.size() + fresh.size());
    size_t f = 0;
    // Runs one step past the last child to take in the fresh ones that belong on top.
    for (size_t i = 0; i <= children_.size(); ++i) {
        while (f < fresh.size() && fresh[f].before == i)
            merged.push_back(std::move(fresh[f++].object));
        if (i < children_.size()) merged.push_back(std::move(children_[i]));
    }
    children_ = std::move(merged);
    restructured();
}

// Needs at least one keyframe, in rising frame order. Before the first key its pose is used as it
// stands; without a tween a pose holds until the next key.
void Clip::applyTimeline(DisplayObject& c, const Placement& p, int frame) {
    const Keyframe* k = &p.keys.front();
    const Keyframe* next = nullptr;
    for (size_t i = 0; i < p.keys.size(); ++i) {
        if (p.keys[i].frame <= frame) {
            k = &p.keys[i];
            next = i + 1 < p.keys.size() ? &p.keys[i + 1] : nullptr;
        }
    }
    if (k->tween && next && next->frame > k->frame) {
        // With keys at frame 1 (x 0) and frame 11 (x 100), frame 4 gives t = 3 / 10 and x = 30.
        // Rotation is mixed as a plain number, so halfway from 350 to 10 is 180.
        double t = double(frame - k->frame) / double(next->frame - k->frame);
        Keyframe m = *k;
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        m.x = mix(k->x, next->x);
        m.y = mix(k->y, next->y);
        m.scaleX = mix(k->scaleX, next->scaleX);
        m.scaleY = mix(k->scaleY, next->scaleY);
        m.rotation = mix(k->rotation, next->rotation);
        m.alpha = mix(k->alpha, next->alpha);
        c.applyKeyframe(m);
    } else {
        c.applyKeyframe(*k);
    }
}

// Returns a detached object with its whole subtree built; the caller sets its pose and parent. The
// fields are written directly, since there is nothing on stage to damage yet.
std::shared_ptr<DisplayObject> Clip::build(int placementIndex) {
    const Placement& p = def_->children[static_cast<size_t>(placementIndex)];
    std::shared_ptr<DisplayObject> o;
    switch (p.kind) {
        case Placement::Kind::Clip: {
            const ClipDef* d = p.symbol.empty() ? nullptr : rt_.library().clip(p.symbol);
            auto c = std::make_shared<Clip>(rt_, p.name, d);
            c->builtFrame_ = rt_.frameCount();
            // Set directly instead of through enterFrame(), so being built does not count as an
            // arrival.
            c->frame_ = p.startFrame;
            c->updateChildren(p.startFrame);
            c->arrive(p.startFrame);  // only a built-in stop can be there yet
            o = c;
            break;
        }
        case Placement::Kind::Art:
            o = std::make_shared<ArtNode>(rt_, p.name, rt_.library().art(p.symbol));
            break;
        case Placement::Kind::Text:
            o = std::make_shared<TextField>(rt_, p.name, p.text);
            break;
        case Placement::Kind::Rect:
            o = std::make_shared<RectNode>(rt_, p.name, p.rectW, p.rectH, p.fill, p.fillAlpha,
                                           p.radius);
            break;
    }
    o->placement_ = placementIndex;
    o->visible_ = p.visible;
    o->hand_ = p.hand;
    for (const GlowDef& g : p.glows) o->filters_.emplace_back(g);
    return o;
}

}  // namespace qv
