// Level 1, the attic workshop. Its facts are levels/level1/level.json; here are only the
// scripts that file names and the piece board of zoom shot 4.6, the one hand-written
// mechanism.
#pragma once

#include "engine/level_base.h"
#include "levels/levels.h"

namespace qv {

// Level 1's scripts, the names and keys they read, and its controller.
LevelCode level1Code();

class Level1 : public LevelBase {
  public:
    Level1(Clip& levelClip, ShellApi& shell, const LevelFile& file);

    // The piece board of zoom shot 4.6: pieces c1..c<n>, each sent to its own target
    // m1..m<n> of the close-up sub-clip along a bent path. Which are placed is the saved
    // key kPlaced (one flag per piece).
    static constexpr const char* kPlaced = "Z_6_CLIP4_HIT_ARR";
    static constexpr Millis kNearMoveMs = 600;  // pieces 1-3, bent through cc1
    static constexpr Millis kFarMoveMs = 900;   // pieces 4-10, bent through cc2
    static constexpr Millis kBoardDoneMs = 500;
    void Z_6_CLIP4_MoveFun2(Clip& sub);
    void Z_6_CLIP4_fun(Clip& sub, int k);
    void Z_6_CLIP4_EndFun(const ClipRef& sub, int k);
    // The scene view of 4.6 shows the pieces already placed.
    void showPlacedPieces(Clip& view);

  private:
    // Whether piece k is placed, and the number of pieces.
    bool placed(int k);
    int pieces();
};

}  // namespace qv
