// The cairo renderer; implemented in its own change.
#include "runtime/runtime.h"
