// Level 2, the lighthouse watch room. Its facts are levels/level2/level.json; here are only
// the scripts that file names: the states of a few close-ups that the shapes do not say.
#pragma once

#include "engine/level_base.h"
#include "levels/levels.h"

namespace qv {

// Level 2's scripts, the flags they read, and its controller.
LevelCode level2Code();

class Level2 : public LevelBase {
  public:
    Level2(Clip& levelClip, ShellApi& shell, const LevelFile& file);
};

}  // namespace qv
