#!/usr/bin/env bash
# The game speaks the device's language when its settings name none, from a pack (the
# installed game) as from a folder: the title screen under LANG=de_DE.UTF-8 is the one a
# settings file asking for German shows, and not the English one.
#
#   device_language_test.sh BINARY PACK FOLDER
set -euo pipefail
bin="$1" pack="$2" folder="$3"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
printf 'language = "de"\n' >"$root/de.toml"
printf '' >"$root/none.toml"
shot() {  # shot NAME ASSETS CONFIG [VAR=VALUE...]: the title screen as NAME.png
  local name="$1" assets="$2" config="$3"
  shift 3
  printf 'wait 8000\nscreenshot %s\nquit\n' "$root/$name.png" |
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" \
      "$bin" --headless --strict --data-dir "$root/saves-$name" --assets "$assets" \
      --config "$root/$config" >"$root/$name.out" 2>&1 ||
    { echo "FAIL $name: the run failed"; cat "$root/$name.out"; exit 1; }
}
shot set "$pack" de.toml
shot english "$pack" none.toml LANG=C
fail=0
# where | assets | environment
while IFS='|' read -r what assets env; do
  [ -n "$what" ] || continue
  # shellcheck disable=SC2086
  shot "$what" "$assets" none.toml $env
  if ! cmp -s "$root/$what.png" "$root/set.png"; then
    echo "FAIL $what: not the German title screen"; fail=1
  elif cmp -s "$root/$what.png" "$root/english.png"; then
    echo "FAIL $what: German and English look the same"; fail=1
  else
    echo "ok   $what"
  fi
done <<CASES
pack-lang|$pack|LANG=de_DE.UTF-8
pack-messages|$pack|LANG=C LC_MESSAGES=de_AT.UTF-8
folder-lang|$folder|LANG=de_DE.UTF-8
CASES
exit "$fail"
