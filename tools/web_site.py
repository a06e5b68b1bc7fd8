#!/usr/bin/env python3
"""Builds the browser site into one static folder from the Emscripten build.

    tools/web_site.py BUILD_DIR SITE_DIR

BUILD_DIR holds app/quorvel.js and app/quorvel.wasm (tools/dev web builds them). The site
gets the page (platform/web/site/), the asset libraries packed for the module's file system
with the music compressed to Ogg Vorbis, the DejaVu faces the art uses as WOFF2 subsets of
the characters in the assets, the icons, and a service worker that caches every file.
"""
import glob
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "platform", "web", "site")
FONTS = "/usr/share/fonts/truetype/dejavu"
PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
# Sounds longer than a click are shipped compressed; a click stays as it is.
COMPRESS_OVER = 64 * 1024


def run(*cmd):
    subprocess.run(cmd, check=True)


def stage_assets(stage):
    """Copies the asset libraries, encoding long WAV sounds to Ogg Vorbis. Returns the
    files the libraries name outside their folder (level files) as (source, path in the
    module's file system)."""
    shutil.rmtree(stage, ignore_errors=True)
    outside = []
    for lib in ("game", "demo"):
        src, dst = os.path.join(ROOT, "assets", lib), os.path.join(stage, lib)
        shutil.copytree(src, dst)
        for doc in glob.glob(os.path.join(dst, "**", "*.json"), recursive=True):
            with open(doc, encoding="utf-8") as f:
                text = f.read()
            data = json.loads(text)
            rel_dir = os.path.relpath(os.path.dirname(doc), dst)
            levels = data.get("levels") if isinstance(data, dict) else None
            for rel in (levels or {}).values():
                source = os.path.normpath(os.path.join(src, rel_dir, rel))
                target = os.path.normpath(os.path.join("/assets", lib, rel_dir, rel))
                outside.append((source, target))
            sounds = data.get("sounds") if isinstance(data, dict) else None
            if not isinstance(sounds, dict):
                continue
            changed = False
            for name, rel in sounds.items():
                path = os.path.join(os.path.dirname(doc), rel)
                if not rel.endswith(".wav") or os.path.getsize(path) <= COMPRESS_OVER:
                    continue
                ogg = path[:-4] + ".ogg"
                # A serial number of its own from the name (oggenc picks a random one), so
                # that the same sound gives the same file.
                serial = int(hashlib.sha256(rel.encode()).hexdigest()[:7], 16)
                run("oggenc", "--quiet", "-q", "2", "-s", str(serial), "-o", ogg, path)
                os.remove(path)
                sounds[name] = rel[:-4] + ".ogg"
                changed = True
            if changed:
                with open(doc, "w", encoding="utf-8") as f:
                    json.dump(data, f, ensure_ascii=False, indent=1)
    return outside


def asset_characters(stage):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for path in glob.glob(os.path.join(stage, "**", "*"), recursive=True):
        if path.endswith((".json", ".svg")):
            with open(path, encoding="utf-8", errors="replace") as f:
                chars.update(ch for ch in f.read() if ord(ch) >= 0x20)
    chars.update("\u2014\u2019\u2026")  # the page's own notices
    # The pseudo-language's accented letters, made at run time (runtime/text.cpp).
    chars.update(
        "\u00e5\u00e7\u00e9\u00ee\u00f1\u00f6\u0161\u00fc\u00fd\u017e"
        "\u00c5\u00c7\u00c9\u00ce\u00d1\u00d6\u0160\u00dc\u00dd\u017d"
    )
    return "".join(sorted(chars))


def make_fonts(site, chars):
    out = os.path.join(site, "fonts")
    os.makedirs(out, exist_ok=True)
    text = os.path.join(out, ".chars")
    with open(text, "w", encoding="utf-8") as f:
        f.write(chars)
    for face in ("DejaVuSans", "DejaVuSans-Bold"):
        run(
            sys.executable,
            "-m",
            "fontTools.subset",
            os.path.join(FONTS, face + ".ttf"),
            "--text-file=" + text,
            "--flavor=woff2",
            "--layout-features=kern,liga",
            "--output-file=" + os.path.join(out, face + ".woff2"),
        )
    os.remove(text)


def make_icons(site):
    """The icons (180 px is the home screen icon of an iPhone) and the splash an iPhone
    shows while the game starts from the home screen."""
    out = os.path.join(site, "icons")
    os.makedirs(out, exist_ok=True)
    for size in (180, 192, 512):
        run(
            "rsvg-convert",
            "-w",
            str(size),
            "-h",
            str(size),
            "-o",
            os.path.join(out, f"icon-{size}.png"),
            os.path.join(PAGE, "icon.svg"),
        )
    run("rsvg-convert", "-o", os.path.join(out, "splash.png"), os.path.join(PAGE, "splash.svg"))


def make_mp3(stage, site):
    """Each Ogg Vorbis sound again as MP3 under alt/ (the path it has in the module's file
    system), for the browsers that cannot decode Vorbis (Safari before 17)."""
    for lib in ("game", "demo"):
        base = os.path.join(stage, lib)
        for ogg in glob.glob(os.path.join(base, "**", "*.ogg"), recursive=True):
            rel = os.path.relpath(ogg, base)
            mp3 = os.path.join(site, "alt", "assets", lib, rel[:-4] + ".mp3")
            os.makedirs(os.path.dirname(mp3), exist_ok=True)
            wav = mp3[:-4] + ".wav"
            run("oggdec", "--quiet", "-o", wav, ogg)
            # No tag of the encoder's own beyond what it needs: the same sound, the same file.
            run("lame", "--quiet", "--noreplaygain", "-V", "7", wav, mp3)
            os.remove(wav)


def steady_package_id(site):
    """The packager names its package by a random id; the hash of the package's content
    names it instead, so that identical sources give an identical site (and the service
    worker's cache, named by the site's content, survives a rebuild)."""
    loader = os.path.join(site, "quorvel-data.js")
    with open(os.path.join(site, "quorvel.data"), "rb") as f:
        h = hashlib.sha256(f.read()).hexdigest()
    steady = f"{h[:8]}-{h[8:12]}-{h[12:16]}-{h[16:20]}-{h[20:32]}"
    with open(loader, encoding="utf-8") as f:
        text = f.read()
    text, n = re.subn(
        r'("package_uuid":\s*")[0-9a-fA-F-]+(")', lambda m: m.group(1) + steady + m.group(2), text
    )
    if n != 1:
        sys.exit("web_site: the packager's loader has no package id where one was expected")
    with open(loader, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: tools/web_site.py BUILD_DIR SITE_DIR")
    build, site = sys.argv[1], sys.argv[2]
    for f in ("quorvel.js", "quorvel.wasm"):
        if not os.path.isfile(os.path.join(build, "app", f)):
            sys.exit(f"web_site: {build}/app/{f} is missing (run tools/dev web)")
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    stage = os.path.join(build, "stage")
    outside = stage_assets(stage)
    # Run in the site folder: the loader names its package by the path it is given.
    stage = os.path.abspath(stage)
    subprocess.run(
        [
            sys.executable,
            PACKAGER,
            "quorvel.data",
            "--preload",
            os.path.join(stage, "game") + "@/assets/game",
            os.path.join(stage, "demo") + "@/assets/demo",
            *[f"{os.path.abspath(source)}@{target}" for source, target in outside],
            "--js-output=quorvel-data.js",
        ],
        check=True,
        cwd=site,
    )
    steady_package_id(site)
    for f in ("quorvel.js", "quorvel.wasm"):
        shutil.copy(os.path.join(build, "app", f), site)
    for f in (
        "index.html",
        "style.css",
        "gfx.js",
        "ads.js",
        "app.js",
        "bench.js",
        "manifest.webmanifest",
        "settings.toml",
    ):
        if os.path.exists(os.path.join(PAGE, f)):
            shutil.copy(os.path.join(PAGE, f), site)
    make_fonts(site, asset_characters(stage))
    make_icons(site)
    make_mp3(stage, site)

    files = sorted(
        os.path.relpath(p, site).replace(os.sep, "/")
        for p in glob.glob(os.path.join(site, "**", "*"), recursive=True)
        if os.path.isfile(p)
    )
    digest = hashlib.sha256()
    for f in files:
        with open(os.path.join(site, f), "rb") as fh:
            digest.update(f.encode() + b"\0" + fh.read())
    with open(os.path.join(PAGE, "sw.js"), encoding="utf-8") as f:
        sw = f.read()
    sw = sw.replace("@VERSION@", digest.hexdigest()[:16])
    # The second format of the music is kept once a browser that needs it has fetched it.
    sw = sw.replace("@FILES@", json.dumps(["./"] + [f for f in files if not f.startswith("alt/")]))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(sw)

    total = 0
    for f in files + ["sw.js"]:
        with open(os.path.join(site, f), "rb") as fh:
            total += len(gzip.compress(fh.read(), 9))
    print(f"site: {site} ({len(files) + 1} files, {total / 1024:.0f} KiB gzip-compressed)")


if __name__ == "__main__":
    main()
