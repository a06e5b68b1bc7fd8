// The two kinds of content the binary can run.
#pragma once

#include "runtime/game.h"
#include "shell/settings.h"

namespace qv {

GameFactory demoFactory();                       // app/demo.cpp
GameFactory gameFactory(const Settings& settings);  // app/game.cpp

}  // namespace qv
