// The examination window: pages of examinable items, their close button, the contents rule.
#pragma once

#include "engine/level_context.h"

namespace qv {

class ExamWindow {
  public:
    explicit ExamWindow(LevelContext& ctx) : ctx_(ctx) {}

    Clip* window() const;  // InWind
    // Whether the window shows "empty".
    bool closed() const;
    // The page number k of an examinable item, 0 when it is not one.
    int pageOf(int item) const;

    void IN_WIN_PAN_FUN();  // bind the page labels "a<k>" to IN_WIN_<k>_FUN
    void CLOSE_BTN();       // hide and arm the close button
    void CLOSE_BTN_FUN();   // a press on the close button: the window back to "empty"
    // Opens page k (the slot press of an examinable item while the window is closed).
    void open(int k);
    void IN_WIN_OBJ_FUN();  // the contents check at a pickup

  private:
    void pageScript(int k);
    void bindPageClip(int k, Clip& page);
    void containerPress(const ClipRef& page, const WindowPage& desc);
    LevelContext& ctx_;
    Lifetime life_;
};

}  // namespace qv
