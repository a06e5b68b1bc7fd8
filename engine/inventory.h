// The inventory panel: slots, taking items, order and layout, selection, removal, scrolling.
#pragma once

#include <memory>
#include <vector>

#include "engine/level_context.h"

namespace qv {

class Inventory {
  public:
    static constexpr double kFlightX = 45, kFlightY = 95;  // where a taken item flies
    static constexpr double kIdleX = 1000, kIdleY = 800;   // `called` at rest
    static constexpr double kParkX = 1500, kParkY = 1000;  // a used-up slot
    static constexpr double kPage = 340;                   // CONT_MC y per page
    static constexpr double kUpLimit = -2690;              // scrolling up needs y above
    static constexpr Millis kPanelMs = 200, kFlightMs = 500, kScrollMs = 300;

    explicit Inventory(LevelContext& ctx) : ctx_(ctx) {}
    ~Inventory();
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    // The panel's clips on the level clip's current frame (null when absent).
    Clip* panel() const;      // PAN_MC
    Clip* content() const;    // PAN_MC.CONT_MC
    Clip* called() const;     // the flying picture
    Clip* slot(int n) const;  // CONT_MC.md<n>

    void Inventrys_Fun();  // arm every slot (press-down)
    // A press on a slot: selects or deselects its item, or opens its examination page.
    void pannalscontentclicks(Clip& slot);
    void ObjectClickInventry();  // deselect the last pressed slot
    // Offers the items of `list` lying in `clip` as obj<N>_0.
    void SINGLE_OBJECT_PROC_FUN(Clip& clip, const std::vector<int>& list);
    // A press on an offered item: it is taken and flies to the panel.
    void S_CLIP_FUN(DisplayObject& obj, double stageX, double stageY);
    // The end of a pickup flight: the picture parked, the panel laid out.
    void zoomfun1();
    // Lays the panel's slots out in the order the items were taken.
    void OBJ_ARRANGE_FUN();
    // The same layout for the order a continued run loaded.
    void OBJ_ARRANGE_FUN1() { OBJ_ARRANGE_FUN(); }
    // Removes item n from the panel (used up).
    void OBJECT_SPLICE_FUN(int n);
    // Rebuilds the order from the taken flags (a new game: the panel starts empty).
    void OBJECT_PROC_FUN();
    // The item picture changes: a carried item looks different once its flag is set.
    void ObjectTakenOuterFun();
    // Arms the panel's scroll buttons.
    void SCROLL_FUN();
    // The scroll buttons: one page up or down.
    void Up_ARR_FUN();
    void Down_ARR_FUN();
    // The slots' part of REMOVE_LIST: no hand cursor, no press handler.
    void removeSlots();

    // Whether a pickup flight is under way.
    bool flying() const { return flying_; }

    // The controller goes: every tween the panel started ends without its callback, and
    // the input lock a flight or scroll step holds is released (also when a tween's
    // object went first, which ends it without its callback). Called again, it does nothing.
    void dispose();

  private:
    void scrollBy(double dy);
    void track(DisplayObject& o);
    LevelContext& ctx_;
    Lifetime life_;
    bool flying_ = false;
    int lockedTweens_ = 0;  // started tweens whose end releases the input lock
    std::vector<std::weak_ptr<DisplayObject>> tweened_;
};

}  // namespace qv
