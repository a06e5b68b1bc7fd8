// Level 3, the sandstone tomb. Its facts are levels/level3/level.json; here are only the
// scripts that file names, for what the state shapes cannot say.
#pragma once

#include "engine/level_base.h"
#include "levels/levels.h"

namespace qv {

// Level 3's scripts, the flags they read, and its controller.
LevelCode level3Code();

class Level3 : public LevelBase {
  public:
    Level3(Clip& levelClip, ShellApi& shell, const LevelFile& file);
};

}  // namespace qv
