// Level 2, the lighthouse watch room. Its facts are levels/level2/level.json; here are only
// the scripts that file names: the states of a few close-ups that the shapes do not say.
#pragma once

#include "levels/levels.h"

namespace qv {

// Level 2's scripts and the flags they read; it keeps no run state of its own, so its
// controller is LevelBase.
LevelCode level2Code();

}  // namespace qv
