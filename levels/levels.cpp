// The level controllers; built out in their own changes.
#include "shell/level_controller.h"
