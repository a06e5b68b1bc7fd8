#!/usr/bin/env bash
# Test ads are for developers: an installed game (cmake --install) shows none unless asked,
# the build tree's binary shows the simulated ones, and --ads or a settings file still pick.
#
#   installed_ads_test.sh CMAKE BUILD_DIR BUILD_TREE_BINARY
set -euo pipefail
cmake="$1" build="$2" built="$(realpath "$3")"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
"$cmake" --install "$build" --prefix "$root/prefix" >/dev/null
installed="$(find "$root/prefix" -type f -name quorvel -perm -u+x | head -n1)"
[ -x "$installed" ] || { echo "no quorvel binary in the installed tree"; exit 1; }
[ ! -e "$root/prefix/share/quorvel/build-tree" ] || { echo "the build tree's mark was installed"; exit 1; }
mkdir -p "$root/config"
printf '[ads]\nnetwork = "simulated"\n' >"$root/simulated.toml"
printf '[ads]\nnetwork = "none"\n' >"$root/none.toml"

# Through the loader's interstitial to the level select screen and its banner.
script='wait 4000\ntap play_btn\nwait 100\ntap next_btns\nwait 500\nquit\n'
fail=0
# binary | arguments | ads expected (yes/no) | what the case shows
while IFS='|' read -r which args want what; do
  [ -n "$which" ] || continue
  bin="$installed"; [ "$which" = built ] && bin="$built"
  # shellcheck disable=SC2086
  out="$(cd / && printf "$script" | XDG_CONFIG_HOME="$root/config" \
         "$bin" --headless --data-dir "$root/saves-$RANDOM" $args 2>&1)" || {
    echo "FAIL $what: the run failed: $out"; fail=1; continue; }
  if grep -q '^error' <<<"$out"; then echo "FAIL $what: $out"; fail=1; continue; fi
  # yes: the loader's interstitial and the level select screen's banner; no: neither.
  shown="$(grep -oE '^ad (interstitial|banner)' <<<"$out" | sort -u | tr '\n' ' ' || true)"
  got=other
  [ "$shown" = "ad banner ad interstitial " ] && got=yes
  [ -z "$shown" ] && got=no
  if [ "$got" != "$want" ]; then
    echo "FAIL $what: ads shown: $got, wanted $want"
    grep -E '^(ad|trace)' <<<"$out" | head -20
    fail=1
  else
    echo "ok   $what"
  fi
done <<CASES
installed||no|an installed game shows no ad
installed|--ads fill|yes|--ads picks the simulated network in an installed game
installed|--config $root/simulated.toml|yes|a settings file can ask an installed game for test ads
built||yes|the build tree shows the simulated ads
built|--config $root/none.toml|no|a settings file turns them off in the build tree
CASES
# With neither ads nor settings the installed game still reaches the level select screen.
out="$(cd / && printf 'wait 4000\ntap play_btn\nwait 100\ntap next_btns\nwait 500\ndump\nquit\n' |
       XDG_CONFIG_HOME="$root/config" "$installed" --headless --data-dir "$root/saves" 2>&1)"
grep -q '"screen":"a4"' <<<"$out" || { echo "FAIL the installed game did not reach the level select screen: $out"; fail=1; }
exit "$fail"
