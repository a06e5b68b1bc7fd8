#!/usr/bin/env python3
"""The layer rule, checked: which floors a source file's includes may reach.

    tools/check_layers.py [ROOT]

Reads every C++ source under the layer folders of ROOT (default: this tree) and prints one
line per include that reaches a floor its folder may not use, a shell header other than the
shell's doors from engine/ or levels/, a room of platform/ that its room may not use, or a
front end's library (SDL, cairo, pango, librsvg, glib, Emscripten, POSIX) above platform/.
Exit status 1 when it found any, 0 otherwise. docs/architecture.md has the same tables in
words.
"""
import os
import re
import sys

# What each floor's own includes may name ("folder/file.h"). app/ assembles everything.
ALLOWED = {
    "runtime": {"runtime"},
    "shell": {"runtime", "shell"},
    # engine/ and levels/ reach shell/ through its doors alone (SHELL_DOORS).
    "engine": {"runtime", "shell", "engine"},
    "levels": {"runtime", "shell", "engine", "levels"},
    "platform": {"runtime", "platform"},
    "app": {"runtime", "shell", "engine", "levels", "platform", "app"},
}
# The floors above the shell reach it through these headers only (its doors).
SHELL_DOORS = {
    "engine": {"shell/shell_api.h", "shell/level_controller.h"},
    "levels": {"shell/level_controller.h"},
}
# Inside platform/: the rooms every front end shares, and what each of them may name. A
# front end (headless/, desktop/, web/, or any other folder) builds on the shared rooms and
# itself, never on another front end.
SHARED_ROOMS = {
    "common": {"common"},
    "render": {"render"},
    "driver": {"common", "driver"},
}
# The floors above platform/ build on the standard library and header-only libraries alone.
CORE = {"runtime", "shell", "engine", "levels"}
FRONT_END_HEADERS = re.compile(
    r"^(SDL2?/|SDL[_.]|cairo|pango|librsvg/|glib|gio/|gobject/|emscripten|"
    r"unistd\.h$|fcntl\.h$|sys/|dlfcn\.h$|pthread\.h$|poll\.h$|dirent\.h$|termios\.h$)"
)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def room_may(room, target):
    """Whether a file in platform/ROOM/ may include TARGET ("platform/...")."""
    parts = target.split("/")
    if len(parts) < 3:
        return True
    used = parts[1]
    allowed = SHARED_ROOMS.get(room, set(SHARED_ROOMS) | {room})
    return used in allowed


def faults(root):
    for floor in sorted(ALLOWED):
        top = os.path.join(root, floor)
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                parts = rel.split(os.sep)
                room = parts[1] if floor == "platform" and len(parts) > 2 else None
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        quote, target = m.groups()
                        if quote == '"' and "/" in target:
                            used = target.split("/", 1)[0]
                            if used in ALLOWED and used not in ALLOWED[floor]:
                                yield f"{rel}:{number}: {floor}/ may not include {target}"
                            elif used == "shell" and target not in SHELL_DOORS.get(floor, {target}):
                                doors = " or ".join(sorted(SHELL_DOORS[floor]))
                                yield (
                                    f"{rel}:{number}: {floor}/ may not include {target}"
                                    f" (it reaches shell/ through {doors})"
                                )
                            elif (
                                used == "platform" == floor and room and not room_may(room, target)
                            ):
                                yield f"{rel}:{number}: platform/{room}/ may not include {target}"
                        elif quote == "<" and floor in CORE and FRONT_END_HEADERS.match(target):
                            yield (
                                f"{rel}:{number}: {floor}/ may not include <{target}>"
                                " (front-end libraries and POSIX live in platform/)"
                            )


def main():
    root = (
        sys.argv[1]
        if len(sys.argv) > 1
        else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    )
    found = list(faults(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
