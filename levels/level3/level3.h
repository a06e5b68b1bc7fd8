// Level 3, the sandstone tomb. Its facts are levels/level3/level.json; here are only the
// scripts that file names, for what the state shapes cannot say.
#pragma once

#include "levels/levels.h"

namespace qv {

// Level 3's scripts and the flags they read; it keeps no run state of its own, so its
// controller is LevelBase.
LevelCode level3Code();

}  // namespace qv
