// Scenes, arrows and zoom shots: scene arrival and refresh, navigation, arming and opening
// zoom shots, the down button and the automatic close, and the zoom-shot script pattern
// that runs every close-up as a list of state shapes.
#pragma once

#include <string>
#include <vector>

#include "engine/level_desc.h"

namespace qv {

class LevelBase;

class Scenes {
  public:
    explicit Scenes(LevelBase& level) : L_(level) {}

    // FRAME_<s>_FUN: scene arrival or refresh.
    void FRAME_FUN(int s);
    // Shows and arms the arrows that lead out of the current scene.
    void NAVIGATION_FUN();
    // A press on an arrow: goes to the scene it leads to.
    void BTN_NAVIGATE_FUN(DisplayObject& arrow);
    // Arms zoom shots first..last of scene s (those whose completion rule allows it).
    void ZOOM_CALL_FUN(Clip& scene, int s, int first, int last);
    // Zoom shot s.k's completion rule: whether its zoom clip still opens.
    void ZOOM_CHECK_FUN(int s, int k);
    // A press on a zoom clip: opens the zoom shot (its close-up).
    void ZOOM_PRESS_FUN(Clip& zoom);
    // Back in a scene with a zoom shot open: shows that zoom shot again.
    void ZOOM_RE_SET_FUN();
    // In a zoom shot only the down button shows.
    void BTN_VISIBLE_FUN();
    // A press on the down button: leaves the sub-view or closes the zoom shot.
    void DownBtn_fun();
    // The automatic close a close-up's content starts after its last step.
    void DOWN_SET_FUN();
    // ZOOM_SHOTS_FUN_<s>: binds every zoom clip of scene s (Z_<k>_FUN<s>), then the
    // selection, the pictures and the overlays.
    void ZOOM_SHOTS_FUN(int s);
    // Z_<k>_FUN<s>: zoom clip m<k>'s "a1" -> Z_<k>_CLIP<s>_FUN_1, "a2" -> _FUN_2.
    void Z_FUN(int s, int k);
    // Z_<k>_CLIP<s>_FUN_1: the scene view.
    void Z_CLIP_FUN_1(int s, int k);
    // Z_<k>_CLIP<s>_FUN_2: the close-up; binds m<k>_1's states.
    void Z_CLIP_FUN_2(int s, int k);

    // Binds the labels "a1".."a<n>" of `clip` to the states: state j is the script the
    // tables call Z_<k>_CLIP<s>_SUB_FUN_<j>.
    void bindStates(Clip& clip, const std::vector<State>& states, int s, int k);

    // The scene clip Clip<CFRAME> on the level clip's current frame (null when absent).
    Clip* sceneClip() const;
    Clip* zoomClip(int k) const;  // m<k> of the current scene clip
    // The four arrows LeftBtn, RightBtn, UpBtn, DownBtn (index 0..3).
    DisplayObject* arrow(int i) const;
    const SceneDesc* sceneDesc(int s) const;
    const ZoomShot* zoomDesc(int s, int k) const;
    static std::string zoomName(int s, int k);  // "Z_<k>_CLIP<s>"

  private:
    void closeZoom();
    void leaveSubView();
    // Z_<k>_CLIP<s>_SUB_FUN_<j>: state j of a close-up sub-clip.
    void runState(const ClipRef& clip, const std::vector<State>& states, int j, int s, int k);
    // clickmc under `key`: Z_<k>_CLIP<s>_CLICK (and _CLICK2 for a second step).
    void armPress(Clip& clip, const PressAction& a, const std::string& key);
    std::string lastLabel(const std::vector<State>& states) const;
    LevelBase& L_;
};

}  // namespace qv
