// The level engine; built out in its own change.
#include "shell/level_controller.h"
