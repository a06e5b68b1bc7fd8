#!/usr/bin/env python3
"""The layer check: the tree keeps the rule, and each kind of breach is caught."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "tools", "check_layers.py")

# (file in a small tree, its include line, whether the check must refuse it)
CASES = [
    ("engine/a.cpp", '#include "platform/render/renderer.h"', True),
    ("engine/a.cpp", '#include "app/config.h"', True),
    ("runtime/a.cpp", '#include "engine/level_run.h"', True),
    ("shell/a.cpp", '#include "engine/level_run.h"', True),
    ("platform/a.cpp", '#include "engine/level_run.h"', True),
    ("platform/a.cpp", '#include "shell/main_class.h"', True),
    ("levels/a.cpp", "#include <SDL2/SDL.h>", True),
    ("runtime/a.h", "#include <cairo.h>", True),
    ("runtime/a.cpp", "#include <sys/mman.h>", True),
    ("engine/a.cpp", "#  include <unistd.h>", True),
    ("engine/a.cpp", '#include "shell/shell_api.h"', False),
    ("engine/a.cpp", '#include "shell/level_controller.h"', False),
    ("engine/a.cpp", '#include "shell/main_class.h"', True),
    ("levels/a.cpp", '#include "shell/level_controller.h"', False),
    ("levels/a.cpp", '#include "shell/shell_api.h"', True),
    ("shell/a.cpp", '#include "shell/main_class.h"', False),
    ("app/a.cpp", '#include "shell/main_class.h"', False),
    ("levels/a.cpp", '#include "engine/level_base.h"', False),
    ("platform/a.cpp", '#include "runtime/runtime.h"', False),
    ("platform/a.cpp", "#include <cairo.h>", False),
    ("app/a.cpp", '#include "platform/desktop/desktop.h"', False),
    ("runtime/a.cpp", "#include <nlohmann/json.hpp>", False),
    ("runtime/a.cpp", '#include "local.h"', False),
    # Inside platform/: the shared rooms stay below the front ends, and no front end builds
    # on another.
    ("platform/driver/a.cpp", '#include "platform/render/renderer.h"', True),
    ("platform/driver/a.cpp", '#include "platform/headless/headless.h"', True),
    ("platform/common/a.cpp", '#include "platform/driver/driver.h"', True),
    ("platform/render/a.cpp", '#include "platform/common/host.h"', True),
    ("platform/desktop/a.cpp", '#include "platform/headless/headless.h"', True),
    ("platform/web/a.cpp", '#include "platform/desktop/desktop.h"', True),
    ("platform/newfront/a.cpp", '#include "platform/web/web.h"', True),
    ("platform/driver/a.cpp", '#include "platform/common/host.h"', False),
    ("platform/web/a.cpp", '#include "platform/driver/driver.h"', False),
    ("platform/newfront/a.cpp", '#include "platform/render/renderer.h"', False),
    ("platform/newfront/a.cpp", '#include "platform/newfront/b.h"', False),
]


def check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


failed = 0
tree = check(ROOT)
if tree.returncode != 0:
    print("the tree breaks the layer rule:\n" + tree.stdout)
    failed += 1
for path, line, refused in CASES:
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, os.path.dirname(path)))
        with open(os.path.join(root, path), "w") as f:
            f.write("// fixture\n" + line + "\n")
        result = check(root)
        if (result.returncode != 0) != refused or (refused and f"{path}:2:" not in result.stdout):
            print(
                f"{path}: {line!r}: expected {'a refusal' if refused else 'no fault'}, "
                f"got status {result.returncode}: {result.stdout.strip()}"
            )
            failed += 1
print(f"{len(CASES) + 1 - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
