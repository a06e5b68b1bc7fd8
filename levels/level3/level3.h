// Level 3, the sandstone tomb: three scenes of 8 (and the two door animations m9, m10), 6
// and 7 zoom shots, 15 items, 32 progress flags, three window pages, six dial locks, the
// sliding-piece mosaic and the ordered-click panel. All of it is the engine's level
// description; the few hooks cover what the state shapes cannot say.
#pragma once

#include "engine/level_base.h"

namespace qv {

// The tables and zoom shots of level 3.
LevelDesc level3Desc();

// Parts of the description, one per scene (levels/level3/scenes.cpp).
SceneDesc level3Scene1();
SceneDesc level3Scene2();
SceneDesc level3Scene3();

class Level3 : public LevelBase {
  public:
    Level3(Clip& levelClip, ShellApi& shell);
};

}  // namespace qv
