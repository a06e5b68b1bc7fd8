/*
 * Ties one level together: it owns the level's state, store, timers and the helper objects for
 * items, window, puzzles and scenes, and gives them the calls they share. Labels reached on the
 * level clip start the scripts bound in Level_process, which hand over to run_ or scenes_. Once
 * dispose has run, guarded scripts and the calls that test disposed_ do nothing. The helpers are
 * built with a reference back to this object.
 */
#include "engine/level_base.h"

#include "engine/exam_window.h"
#include "engine/inventory.h"
#include "engine/item_use.h"
#include "engine/level_run.h"
#include "engine/mechanisms.h"
#include "engine/puzzles.h"
#include "engine/scenes.h"

namespace qv {

namespace {

constexpr double kDialogHiddenY = -800;

std::shared_ptr<Clip> keep(Clip& c) {
    // Shares ownership, so the clip lives at least as long as this controller. It must already be
    // held by a shared_ptr, or shared_from_this throws.
    return std::static_pointer_cast<Clip>(c.shared_from_this());
}

void dropHandlers(DisplayObject& o) {
    o.removeAllHandlers();
    if (Clip* c = o.asClip())
        for (const auto& child : c->children()) dropHandlers(*child);
}

}  // namespace

// The initialisers of st_ and store_ read desc_, so desc_ has to be declared before them in the
// class: members are initialised in declaration order, not in the order written here.
LevelBase::LevelBase(int n, Clip& levelClip, ShellApi& shell, LevelDesc desc)
    : n_(n),
      rt_(shell.runtime()),
      shell_(shell),
      clip_(keep(levelClip)),
      desc_(std::move(desc)),
      st_(initialRecord(desc_.params.tables)),
      store_(rt_.store(desc_.params.tables.storeName)),
      timers_(rt_.clock()) {
    inventory_ = std::make_unique<Inventory>(*this);
    itemUse_ = std::make_unique<ItemUse>(*this);
    examWindow_ = std::make_unique<ExamWindow>(*this);
    puzzles_ = std::make_unique<Puzzles>(*this);
    run_ = std::make_unique<LevelRun>(*this);
    scenes_ = std::make_unique<Scenes>(*this);
    mechanisms_ = std::make_unique<Mechanisms>(*this);
    // The start page has no arrows yet; every scene arrival records them again.
    for (const char* a : {"LeftBtn", "RightBtn", "UpBtn", "DownBtn"})
        st_.ARROW_BTN_ARRAY.emplace_back(clip_->childClip(a));
    // Comes last because the bound scripts use run_ and scenes_.
    Level_process();
}

LevelBase::~LevelBase() {
    dispose();
}

// Level<N>_process
void LevelBase::Level_process() {
    std::vector<Binding> b;
    b.emplace_back("StartPage", guard([this] { run_->START_PAGE_FUN(); }));
    // Scene numbers start at 1: three scenes bind a1, a2 and a3.
    for (int s = 1; s <= static_cast<int>(desc_.scenes.size()); ++s)
        b.emplace_back("a" + std::to_string(s), guard([this, s] { scenes_->FRAME_FUN(s); }));
    b.emplace_back("FinalPage", guard([this] { run_->FINAL_PAGE_FUN(); }));
    rt_.bindLabels(*clip_, b);
}

// ---------------------------------------------------------------- LevelController

void LevelBase::SAVE_FUN() {
    if (disposed_) return;
    // The qualifier picks the free function; inside the class the bare name would find this
    // member, which takes no arguments.
    qv::SAVE_FUN(st_, desc_.params.tables, store_);
}

void LevelBase::soundFun() {
    if (!disposed_) run_->soundFun();
}

void LevelBase::REMOVE_LIST() {
    if (!disposed_) run_->REMOVE_LIST();
}

void LevelBase::FINAL_PAGE_FUN() {
    if (!disposed_) run_->FINAL_PAGE_FUN();
}

void LevelBase::dispose() {
    if (disposed_) return;
    // Set first, so guarded scripts that arrive during the teardown below do nothing. It also lets
    // the destructor's call return at once after an explicit dispose.
    disposed_ = true;
    run_->stopTimers();
    run_->unsubscribe();
    inventory_->dispose();
    timers_.cancelAll();
    // The level clip may outlive the controller; nothing on it may call back into it.
    dropHandlers(*clip_);
}

Json LevelBase::dumpState() const {
    Json j = savedForm(st_, desc_.params.tables);
    j["n"] = n_;
    j["view"] = clip_->currentLabel();
    // The first slot found on frame 2, or 0 when none is selected or the panel isn't there.
    int selected = 0;
    if (Clip* pan = clip_->childClip("PAN_MC"))
        if (Clip* cont = pan->childClip("CONT_MC"))
            for (int i = 1; i <= st_.GAME_Total && !selected; ++i)
                if (Clip* md = cont->childClip("md" + std::to_string(i)))
                    if (md->currentFrame() == 2) selected = i;
    j["selected"] = selected;
    j["HIT_ID"] = st_.run.HIT_ID;
    Clip* down = st_.run.DOWN_CLIP.get();
    j["DOWN_CLIP"] = down ? Json(down->path()) : Json(nullptr);
    Clip* win = clip_->childClip("InWind");
    j["window"] = win ? Json(win->currentLabel()) : Json(nullptr);
    j["bg_mut"] = run_->bg_mut;
    j["ef_mut"] = run_->ef_mut;
    return j;
}

// The arrows and the down button at about a third of their opacity: still there, plainly
// waiting. Those the view lacks are left alone, without a content fault.
void LevelBase::dimControls(bool on) {
    if (on) {
        // A second call while dimmed must not record the dimmed values as the originals: an alpha
        // of 0.9 would be stored as about 0.3, and restoring would leave the button faint.
        if (!dimmed_.empty()) return;
        for (const char* name : {"LeftBtn", "RightBtn", "DownBtn"})
            if (DisplayObject* o = clip_->child(name)) {
                dimmed_.emplace_back(o->weak_from_this(), o->alpha());
                o->setAlpha(o->alpha() * kDimmedAlpha);
            }
        return;
    }
    // Each control returns to its own recorded alpha, not to 1, and objects that are gone are
    // skipped.
    for (const auto& [ref, alpha] : dimmed_)
        if (auto o = ref.lock()) o->setAlpha(alpha);
    dimmed_.clear();
}

// ---------------------------------------------------------------- LevelContext

void LevelBase::DisabledFunc() {
    shell_.Main_DisabledFunc();
}

// There is no disposed_ test here because Inventory::dispose runs after that flag is set and must
// still reach the shell, or input would stay locked.
void LevelBase::EnabledFunc() {
    shell_.Main_EnabledFunc();
}

void LevelBase::playSound1(const std::string& name) {
    run_->playSound1(name);
}

void LevelBase::DOWN_SET_FUN() {
    if (!disposed_) scenes_->DOWN_SET_FUN();
}

void LevelBase::refreshScene() {
    if (!disposed_) scenes_->FRAME_FUN(st_.CFRAME);
}

// ---------------------------------------------------------------- helpers

Script LevelBase::guard(std::function<void()> fn) const {
    // life_ covers the time after this object is destroyed, and disposed_ the time between dispose
    // and destruction, when the object still exists but must not act.
    return life_.guard([this, fn = std::move(fn)] {
        if (!disposed_) fn();
    });
}

void LevelBase::arm(DisplayObject* o, const std::string& key, std::function<void()> fn,
                    bool hand) const {
    // Null is accepted, so the result of a lookup can be passed straight in. With hand false the
    // cursor is left as it was.
    if (!o) return;
    if (hand) o->setHandCursor(true);
    Script g = guard(std::move(fn));
    o->addHandler(PointerEvent::Click, key, [g](const PointerInfo&) { g(); });
}

void LevelBase::disarm(DisplayObject* o, const std::string& key) const {
    if (!o) return;
    // The hand cursor goes even if handlers under other keys remain on the object.
    o->setHandCursor(false);
    o->removeHandler(PointerEvent::Click, key);
}

DisplayObject* LevelBase::hud(const std::string& name) const {
    return clip_->need(name);
}

Clip* LevelBase::hudClip(const std::string& name) const {
    return clip_->needClip(name);
}

void LevelBase::showDialog(const std::string& name, bool shown) const {
    DisplayObject* d = hud(name);
    if (!d) return;
    // Hiding both moves the dialog to y -800 and makes it invisible, so showing it has to undo
    // both.
    d->setPosition(0, shown ? 0 : kDialogHiddenY);
    d->setVisible(shown);
}

}  // namespace qv
