#!/usr/bin/env python3
"""Writes the manual page quorvel(6), gzip-compressed as Debian ships them, from the
binary's own --help and --version, so the page lists the options the binary has.

    dist/make_man.py QUORVEL OUT.6.gz

Defaults that depend on the machine the page is made on (the builder's home, the build
tree) are written as the binary works them out."""
import gzip
import os
import re
import subprocess
import sys

# What the value of an option is, where --help says only TEXT.
ARGUMENTS = {
    "--data-dir": "DIR",
    "--assets": "PATH",
    "--record": "FILE",
    "--ads": "MODE",
    "--network": "STATE",
}
# The defaults as they are found at run time, in place of what this machine gave.
DEFAULTS = {
    "--data-dir": "$XDG_DATA_HOME/quorvel (~/.local/share/quorvel)",
    "--assets": "../share/quorvel/assets/game.pack from the binary's folder",
}


def run(binary, *args):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "SDL_"))}
    env["HOME"] = "/nonexistent"
    return subprocess.run(
        [binary, *args], env=env, capture_output=True, text=True, check=True, timeout=60
    ).stdout


def roff(text):
    """Plain text as roff: backslashes and hyphens escaped, no line starting with a dot."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def options(help_text):
    """(names, argument, default, description) per option of CLI11's --help."""
    out = []
    lines = help_text.split("\n")
    start = next(i for i, l in enumerate(lines) if l.strip() == "Options:") + 1
    for line in lines[start:]:
        if not line.strip():
            continue
        m = re.match(r"^  (-\S+)(?: ([A-Z]\S*))?(?:\s+(.*))?$", line)
        if m:
            names, arg, text = m.group(1), m.group(2) or "", m.group(3) or ""
            default = ""
            if "=" in arg:
                arg, default = arg.split("=", 1)
            out.append([names, arg, default, text])
        elif out:
            out[-1][3] = (out[-1][3] + " " + line.strip()).strip()
    for o in out:
        long_name = o[0].split(",")[-1]
        if long_name in DEFAULTS and o[2]:
            o[2] = DEFAULTS[long_name]
    return out


def page(binary):
    version = run(binary, "--version").strip().split()[-1]
    help_text = run(binary, "--help")
    summary = help_text.split("\n", 1)[0].split(", ", 1)[-1]
    parts = [
        f'.TH QUORVEL 6 "" "quorvel {version}" "Games"',
        ".SH NAME",
        f"quorvel \\- {roff(summary)}",
        ".SH SYNOPSIS",
        ".B quorvel",
        "[\\fIOPTION\\fR]...",
        ".SH DESCRIPTION",
        roff(
            "Find your way out of locked rooms: tap spots to look closer, take what you find, "
            "use it where it belongs and work out the locks, pads and panels that keep the "
            "doors shut. Each level has a countdown and a score, and its progress is saved "
            "so that it can be continued later."
        ),
        ".PP",
        roff(
            "Without options the game opens in a window. With --headless it runs with no "
            "window on a virtual clock, driven by commands on standard input or from a "
            "script (the driver protocol described in the documentation)."
        ),
        ".SH OPTIONS",
    ]
    for names, arg, default, text in options(help_text):
        head = ", ".join(f"\\fB{roff(n)}\\fR" for n in names.split(","))
        long_name = names.split(",")[-1]
        if arg:
            shown = ARGUMENTS.get(long_name) or arg.split(":")[-1]
            head += " \\fI" + roff(shown) + "\\fR"
        parts += [".TP", head, roff(text[:1].upper() + text[1:] + ("." if text else ""))]
        if ":{" in arg:
            parts[-1] += roff(
                " One of " + arg.split(":{", 1)[1].rstrip("}").replace(",", ", ") + "."
            )
        if default:
            parts[-1] += roff(f" Default: {default}.")
    parts += [
        ".SH FILES",
        ".TP",
        "\\fI~/.config/quorvel/settings.toml\\fR",
        roff("The settings (in $XDG_CONFIG_HOME/quorvel when that is set)."),
        ".TP",
        "\\fI~/.local/share/quorvel/\\fR",
        roff(
            "The saved progress, one file per level (in $XDG_DATA_HOME/quorvel when that is "
            "set)."
        ),
        ".SH EXIT STATUS",
        roff(
            "0 when the game ends; 2 when it cannot start (a bad option, settings file or "
            "asset library), with the reason on standard error."
        ),
        ".SH SEE ALSO",
        roff("The README in /usr/share/doc/quorvel."),
        "",
    ]
    return "\n".join(parts)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_man.py QUORVEL OUT.6.gz")
    text = page(sys.argv[1]).encode("utf-8")
    # No name and no time stamp in the gzip header: the same page gives the same bytes.
    with open(sys.argv[2], "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as z:
            z.write(text)


if __name__ == "__main__":
    main()
