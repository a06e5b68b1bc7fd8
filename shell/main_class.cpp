// The app shell; built out in its own change.
#include "shell/shell_api.h"
