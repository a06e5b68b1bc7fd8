// Level 1, the attic workshop: four scenes of 6, 10, 7 and 8 zoom shots, 23 items, 41
// progress flags, five window pages, ten dial locks, two sequence pads, the piece board and
// the exit door. Everything but the piece board is the engine's level description.
#pragma once

#include <memory>

#include "engine/level_base.h"

namespace qv {

// The tables and zoom shots of level 1.
LevelDesc level1Desc();

// Parts of the description, one per scene (levels/level1/scenes.cpp).
SceneDesc level1Scene1();
SceneDesc level1Scene2();
SceneDesc level1Scene3();
SceneDesc level1Scene4();

// The piece board's hooks: its board state "a3" and its scene view.
Hook level1BoardArming();
Hook level1BoardView();

class Level1 : public LevelBase {
  public:
    Level1(Clip& levelClip, ShellApi& shell);

    // The piece board of zoom shot 4.6: ten pieces c1..c10, each sent to its own target
    // m1..m10 of the close-up sub-clip along a bent path.
    static constexpr Millis kNearMoveMs = 600;  // pieces 1-3, bent through cc1
    static constexpr Millis kFarMoveMs = 900;   // pieces 4-10, bent through cc2
    static constexpr Millis kBoardDoneMs = 500;
    static constexpr int kPieces = 10;
    void Z_6_CLIP4_MoveFun2(Clip& sub);
    void Z_6_CLIP4_fun(Clip& sub, int k);
    void Z_6_CLIP4_EndFun(const ClipRef& sub, int k);
    // The scene view of 4.6 shows the pieces already placed.
    void showPlacedPieces(Clip& view);

  private:
    ClipRef Z_6_CLIP4_Puzzclip;  // the piece now moving
};

}  // namespace qv
