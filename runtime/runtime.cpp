#include "runtime/runtime.h"

#include <algorithm>

#include "runtime/safe_input.h"

namespace qv {

Runtime::Runtime(std::shared_ptr<const Library> library, Services services)
    : library_(std::move(library)), services_(services), tweens_(clock_) {
    root_ = std::make_shared<Clip>(*this, "root", nullptr);
}

Runtime::~Runtime() {
    // Tear the tree down while the runtime is still whole.
    main_.reset();
    notice_.reset();
    root_.reset();
}

std::shared_ptr<Clip> Runtime::makeClip(const std::string& symbol, const std::string& name) {
    const ClipDef* d = library_->clip(symbol);
    if (!d) {
        fault("missing clip '" + symbol + "' in the library");
        return nullptr;
    }
    auto c = std::make_shared<Clip>(*this, name, d);
    c->builtFrame_ = frames_;
    c->frame_ = 1;
    c->updateChildren(1);
    c->arrive(1);
    return c;
}

Clip& Runtime::start() {
    if (!main_) {
        main_ = makeClip(library_->main, "");
        root_->addChild(main_);
        damageAll_ = true;
        startTime_ = clock_.now();
        // Display frames fall on exact multiples of 1000/fps ms from the start, so a rate
        // that does not divide 1000 does not drift. The next frame is queued before this
        // one runs, as a repeating timer is, so work a frame schedules for that same time
        // comes after it.
        frameTicks_ = 1;
        queueFrame();
    }
    return *main_;
}

void Runtime::queueFrame() {
    Millis due = startTime_ + Millis(frameTicks_) * 1000 / Millis(library_->fps);
    frameTimer_ = clock_.after(
        due - clock_.now(),
        [this] {
            ++frameTicks_;
            queueFrame();
            displayFrame();
        },
        nullptr, true);
}

std::optional<Millis> Runtime::nextWorkDue() const {
    return clock_.nextDueExcept(frameTimer_);
}

void Runtime::skipIdleFrames(Millis t) {
    if (!main_ || busy()) return;
    // Frames due at the same time as other work keep their place in the queue.
    Millis limit = t;
    if (auto other = nextWorkDue()) limit = std::min(limit, *other - 1);
    Millis span = limit - startTime_;
    if (span < 0) return;
    // Tick k is due at startTime_ + floor(k * 1000 / fps): the last one due by `limit`.
    auto last = std::uint64_t(((span + 1) * Millis(library_->fps) - 1) / 1000);
    if (last < frameTicks_) return;
    frames_ += last - frameTicks_ + 1;
    frameTicks_ = last + 1;
    clock_.cancel(frameTimer_);
    queueFrame();
}

DisplayObject* Runtime::find(const std::string& path) const {
    return main_ ? main_->at(path) : nullptr;
}

void Runtime::bindLabels(Clip& clip, const std::vector<Binding>& bindings) {
    for (const auto& [label, script] : bindings) {
        auto f = clip.frameOf(label);
        if (!f) {
            fault("missing label '" + label + "' in " + clip.path());
            continue;
        }
        clip.setFrameScript(*f, script);
        if (clip.currentFrame() == *f) deferArrival(clip, *f);
    }
}

void Runtime::deferArrival(Clip& clip, int frame) {
    for (auto it = deferred_.begin(); it != deferred_.end(); ++it) {
        if (it->clip.lock().get() != &clip || it->frame != frame) continue;
        // Bound again without moving: still one arrival, in its first place.
        if (it->arrivals == clip.arrivals()) return;
        deferred_.erase(it);
        break;
    }
    deferred_.push_back({clip.weak_from_this(), frame, clip.arrivals()});
}

void Runtime::runDeferred() {
    auto list = std::move(deferred_);
    deferred_.clear();
    for (const Deferred& d : list) {
        auto o = d.clip.lock();
        if (!o || !o->onStage()) continue;
        Clip* c = o->asClip();
        // "Still stands there": it has not left the frame since the binding (leaving and
        // coming back ran the script on the way in already).
        if (c->currentFrame() != d.frame || c->arrivals() != d.arrivals) continue;
        c->arrive(d.frame);
    }
}

// ---------------------------------------------------------------- input

namespace {

DisplayObject* hitIn(DisplayObject& o, double x, double y) {
    if (!o.visible() || !o.inputEnabled()) return nullptr;
    if (Clip* c = o.asClip()) {
        const auto& kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (DisplayObject* h = hitIn(**it, x, y)) return h;
        return nullptr;
    }
    return o.containsStagePoint(x, y) ? &o : nullptr;
}

// The object that takes part in a click: the clip a leaf belongs to.
DisplayObject* interactive(DisplayObject* t) {
    if (!t) return nullptr;
    return t->asClip() ? t : t->parent();
}

void bubble(DisplayObject* target, PointerEvent ev, double x, double y) {
    std::vector<std::shared_ptr<DisplayObject>> chain;
    for (DisplayObject* o = target; o; o = o->parent()) chain.push_back(o->shared_from_this());
    PointerInfo info;
    info.stageX = x;
    info.stageY = y;
    info.target = target;
    for (auto& o : chain) o->dispatch(ev, info);
}

}  // namespace

DisplayObject* Runtime::hitTest(double x, double y) const {
    if (!main_) return nullptr;
    return hitIn(*main_, x, y);
}

void Runtime::pointerDown(double x, double y) {
    DisplayObject* t = hitTest(x, y);
    pressTarget_.reset();
    if (!t) return;
    pressTarget_ = t->weak_from_this();
    bubble(t, PointerEvent::Press, x, y);
}

void Runtime::pointerUp(double x, double y) {
    auto pressed = pressTarget_.lock();
    pressTarget_.reset();
    DisplayObject* t = hitTest(x, y);
    if (!t || !pressed) return;
    // Up over the pressed object: its click. Up over another part of the same clip (a
    // button drawn from several pieces): the clip's click. Anywhere else: none.
    DisplayObject* target = nullptr;
    if (t == pressed.get())
        target = t;
    else if (interactive(t) == interactive(pressed.get()))
        target = interactive(t);
    if (!target) return;
    bubble(target, PointerEvent::Click, x, y);
}

bool Runtime::handCursorAt(double x, double y) const {
    for (DisplayObject* o = hitTest(x, y); o; o = o->parent())
        if (o->handCursor() && o->handlerCount() > 0) return true;
    return false;
}

// ---------------------------------------------------------------- lifecycle

void Runtime::activate() {
    auto a = activate_;
    for (auto& fn : a) fn();
    auto s = stageActivate_;
    for (auto& fn : s) fn();
}

void Runtime::deactivate() {
    auto d = deactivate_;
    for (auto& fn : d) fn();
}

void Runtime::key(Key k) {
    KeyEvent e{k};
    auto ks = keys_;
    for (auto& fn : ks) fn(e);
    // The system's default action for the back key leaves the app.
    if (k == Key::Back && !e.defaultPrevented) quit();
}

void Runtime::requestClose() {
    if (closeRequest_) {
        auto fn = closeRequest_;
        fn();
    } else {
        quit();
    }
}

void Runtime::keepAwake(bool on) {
    if (services_.platform) services_.platform->keepAwake(on);
}

void Runtime::quit() {
    if (quit_) return;
    quit_ = true;
    if (services_.platform) services_.platform->quit();
}

// ---------------------------------------------------------------- services

void Runtime::trace(const std::string& text) {
    if (services_.trace) services_.trace->line(text);
}

std::string Runtime::setLanguage(const std::string& tag) {
    std::string chosen = tag == kPseudoLanguage || library_->catalogues.count(tag)
                             ? tag
                             : std::string(kBaseLanguage);
    if (chosen == language_) return chosen;
    language_ = chosen;
    // Every keyed text on the stage is drawn again; those built later look theirs up.
    std::vector<DisplayObject*> walk{root_.get()};
    while (!walk.empty()) {
        DisplayObject* o = walk.back();
        walk.pop_back();
        if (o->type() == DisplayObject::Type::Text) {
            auto* f = static_cast<TextField*>(o);
            if (!f->key().empty()) f->relabel();
        }
        if (Clip* c = o->asClip())
            for (const auto& k : c->children()) walk.push_back(k.get());
    }
    for (auto& fn : languageHooks_) fn();
    return chosen;
}

std::string Runtime::text(const std::string& key, const std::string& english,
                          const TextArgs& args) {
    const auto& cats = library_->catalogues;
    auto base = cats.find(kBaseLanguage);
    if (base == cats.end()) return fillText(english, args);
    const Catalogue& en = base->second;
    auto e = en.texts.find(key);
    if (e == en.texts.end()) {
        if (missingTexts_.insert(key).second) fault("missing text '" + key + "' in the catalogue");
        return fillText(english, args);
    }
    auto inLanguage = [&](const std::string& k) -> std::string {
        if (language_ == kPseudoLanguage) {
            auto p = pseudo_.find(k);
            if (p == pseudo_.end()) p = pseudo_.emplace(k, pseudoText(en.texts.at(k))).first;
            return p->second;
        }
        auto c = cats.find(language_);
        const Catalogue& cat = c == cats.end() ? en : c->second;
        auto t = cat.texts.find(k);
        return t == cat.texts.end() ? en.texts.at(k) : t->second;
    };
    TextArgs values = args;
    for (auto& [name, value] : values)
        for (const auto& [k, t] : en.texts)
            if (t == value && k.rfind("reason.", 0) == 0) {
                value = inLanguage(k);
                break;
            }
    return fillText(inLanguage(key), values);
}

void Runtime::fault(const std::string& text) {
    ++faults_;
    trace(text);
}

void Runtime::playSound(const std::string& name, int loops) {
    if (!library_->sounds.count(name)) {
        fault("missing sound '" + name + "' in the library");
        return;
    }
    if (services_.sound) services_.sound->play(name, loops);
}

void Runtime::stopAllSounds() {
    if (services_.sound) services_.sound->stopAll();
}

LocalStore& Runtime::store(const std::string& name) {
    auto it = stores_.find(name);
    if (it != stores_.end()) return *it->second;
    // Without a back end the stores live as long as this runtime, never shared with another.
    if (!services_.stores && !memoryStores_) memoryStores_ = std::make_unique<MemoryStores>();
    StoreBackend* b = services_.stores ? services_.stores : memoryStores_.get();
    auto s = std::make_unique<LocalStore>(name, b, services_.trace);
    s->onFlushed([this](bool ok, const std::string& why) {
        if (!ok && !saveFailing_)
            showNotice("notice.save_failed", "Progress could not be saved: " + why, {{"why", why}});
        saveFailing_ = !ok;
    });
    return *stores_.emplace(name, std::move(s)).first->second;
}

void Runtime::showNotice(const std::string& key, const std::string& english, TextArgs args) {
    if (notice_) {
        root_->removeChild(notice_.get());
        clock_.cancel(noticeTimer_);
    }
    // Two lines high: a translation may need the second.
    const double w = std::min(560.0, stageWidth() - 16.0), h = 52;
    notice_ = std::make_shared<Clip>(*this, "notice", nullptr);
    notice_->setInputEnabled(false);
    notice_->addChild(std::make_shared<RectNode>(*this, "", w, h, 0x202020, 0.85, 6));
    TextStyle style;
    style.size = 15;
    style.color = 0xffffff;
    style.align = "center";
    style.width = w - 16;
    style.height = h - 10;
    auto label = std::make_shared<TextField>(*this, "", style);
    label->setKey(key, english, std::move(args));
    label->setPosition(8, 8);
    notice_->addChild(label);
    // Centred, below the top row of controls unless the screen asks for another place, clear
    // of the banner's band at the bottom.
    std::optional<double> top = noticePlace_ ? noticePlace_() : std::nullopt;
    notice_->setPosition((stageWidth() - w) / 2, top ? *top : std::min(58.0, stageHeight() / 8.0));
    root_->addChild(notice_);
    noticeText_ = english;
    // The runtime's own work: not one of the content's pending delays.
    noticeTimer_ = clock_.after(
        kNoticeTime,
        [this] {
            if (notice_) root_->removeChild(notice_.get());
            notice_.reset();
            noticeText_.clear();
            noticeTimer_ = 0;
        },
        nullptr, true);
}

std::vector<NetInterface> Runtime::networkInterfaces() {
    if (!services_.network) return {{"default", true}};
    return services_.network->interfaces();
}

struct Runtime::NetListeners {
    NetworkSubscription next = 0;
    std::vector<std::pair<NetworkSubscription, std::function<void()>>> list;

    void changed() {
        std::vector<NetworkSubscription> ids;
        for (const auto& l : list) ids.push_back(l.first);
        // A listener may add or remove listeners; each is looked up again before its call.
        for (NetworkSubscription id : ids) {
            auto it = std::find_if(list.begin(), list.end(),
                                   [id](const auto& l) { return l.first == id; });
            if (it == list.end()) continue;
            auto fn = it->second;
            fn();
        }
    }
};

NetworkSubscription Runtime::onNetworkChange(std::function<void()> fn) {
    if (!net_) {
        net_ = std::make_shared<NetListeners>();
        // Services cannot unsubscribe: the runtime subscribes once, for all its listeners.
        if (services_.network)
            services_.network->onChange([w = std::weak_ptr<NetListeners>(net_)] {
                if (auto n = w.lock()) n->changed();
            });
    }
    NetworkSubscription id = ++net_->next;
    net_->list.emplace_back(id, std::move(fn));
    return id;
}

void Runtime::removeNetworkChange(NetworkSubscription id) {
    if (!net_) return;
    std::erase_if(net_->list, [id](const auto& l) { return l.first == id; });
}

std::size_t Runtime::networkListeners() const {
    return net_ ? net_->list.size() : 0;
}

void Runtime::openUrl(const std::string& url) {
    if (!webAddress(url)) {
        trace("refused to open a non-web address: " + printable(url));
        return;
    }
    if (services_.browser) services_.browser->open(url);
}

// ---------------------------------------------------------------- time

void Runtime::advanceTo(Millis t) {
    clock_.advanceTo(t);
}

void Runtime::advanceClips(Clip& c) {
    // Clips built during this display frame wait for the next one.
    if (c.builtFrame_ != frames_ || &c == root_.get()) c.step();
    // Its own script may have taken it off the stage; then its children stand still.
    if (&c != root_.get() && !c.onStage()) return;
    // With nothing playing below, no child would run anything.
    if (c.playingBelow_ == int(c.advances())) return;
    // A snapshot of the child clips: stepping may rebuild them. Each goes on only while it
    // is still a child of this clip and something in it plays.
    const size_t from = walk_.size();
    for (const auto& k : c.children_)
        if (k->type_ == DisplayObject::Type::Clip) walk_.push_back(k);
    const size_t to = walk_.size();
    struct Trim {
        std::vector<std::shared_ptr<DisplayObject>>& v;
        size_t n;
        ~Trim() { v.resize(n); }
    } trim{walk_, from};
    for (size_t i = from; i < to; ++i) {
        DisplayObject* k = walk_[i].get();
        if (k->parent_ == &c && k->playingBelow_ > 0) advanceClips(*static_cast<Clip*>(k));
    }
}

void Runtime::displayFrame() {
    ++frames_;
    // 1. tweens move, and those at their end complete
    tweens_.advance();
    // 2. every playing clip advances one frame, parents before children, in stacking order;
    //    entering a frame updates its children, then runs its arrival script
    advanceClips(*root_);
    // 3. arrival scripts deferred by a binding on the frame a clip stands on
    runDeferred();
    // 4. the front end renders what changed
    if (render_ && needsRender()) {
        auto fn = render_;
        fn();
    }
}

bool Runtime::busy() const {
    return tweens_.running() > 0 || !deferred_.empty() || !damage_.empty() || damageAll_ ||
           !changed_.empty() || root_->playingBelow_ > 0;
}

// ---------------------------------------------------------------- damage

void Runtime::addDamage(const Rect& r) {
    if (damageAll_ || r.empty()) return;
    Rect s = r.intersected({0, 0, double(library_->width), double(library_->height)});
    if (!s.empty()) damage_.push_back(s);
}

void Runtime::markChanged(DisplayObject* o) {
    changed_.push_back(o->weak_from_this());
}

void Runtime::flushChanged() {
    auto list = std::move(changed_);
    changed_.clear();
    for (auto& w : list)
        if (auto o = w.lock(); o && o->onStage()) addDamage(o->paintBounds());
}

std::vector<Rect> Runtime::takeDamage(bool& all) {
    ++damageTakes_;
    flushChanged();
    all = damageAll_;
    damageAll_ = false;
    std::vector<Rect> out;
    if (all) {
        damage_.clear();
        return out;
    }
    out = std::move(damage_);
    damage_.clear();
    return out;
}

}  // namespace qv
