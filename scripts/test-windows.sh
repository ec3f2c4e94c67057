#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds velmora-cli.exe and the core's tests for Windows (build-windows.sh)
# and runs them under Wine: the core's tests through ctest, then a table of
# velmora-cli.exe commands whose outputs must be byte for byte those of the
# Linux build, in a folder whose name holds blanks and non-ASCII letters.
# Without a Wine that starts it skips with one line and succeeds. As root it
# installs wine64.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_WINDOWS_BUILD_DIR:-$top/build-windows}"
linux_build="${VELMORA_BUILD_DIR:-$top/build}"

# Without Wine, and not root to install it, the check below skips.
[ "$(id -u)" -ne 0 ] || "$top/scripts/setup.sh" --wine
"$top/scripts/build-windows.sh" >/dev/null
[ -x "$linux_build/velmora-cli" ] || "$top/scripts/build.sh" >/dev/null

wine=$(command -v wine64 || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine spells Unix file names as Windows ones through the locale's character
# set: in the C locale of a bare system (root on a fresh Debian, no LANG) a
# name with a non-ASCII letter has no Windows spelling at all.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *UTF-8* | *utf8*) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
if [ -z "$wine" ] || ! timeout 300 "$wine" "$build/velmora-cli.exe" --version >/dev/null 2>&1; then
  echo "test-windows: Wine cannot start here, so the Windows tests are skipped"
  exit 0
fi

(cd "$build" && ctest --output-on-failure -j"$(nproc)")

linux_cli="$linux_build/velmora-cli"
windows_cli="$build/velmora-cli.exe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
L="$work/linux/Spiele GP2 é"
W="$work/windows/Spiele GP2 é"
mkdir -p "$L" "$W"

passed=0
failed=0
fail() {
  echo "FAILED: $*"
  failed=$((failed + 1))
}

# Runs one command with both programs, each in its own folder, and compares
# the exit statuses and what they printed (Windows ends its lines in CR LF).
both() {
  local what=$1
  shift
  local rc
  rc=0; (cd "$L" && "$linux_cli" "$@") >"$work/out.linux" 2>"$work/err.linux" || rc=$?
  echo "$rc" >"$work/rc.linux"
  rc=0; (cd "$W" && "$wine" "$windows_cli" "$@") >"$work/out.windows" 2>"$work/err.windows" || rc=$?
  echo "$rc" >"$work/rc.windows"
  tr -d '\r' <"$work/out.windows" >"$work/out.windows.lf"
  tr -d '\r' <"$work/err.windows" >"$work/err.windows.lf"
  if ! cmp -s "$work/rc.linux" "$work/rc.windows"; then
    fail "$what: exit $(cat "$work/rc.linux") on Linux, $(cat "$work/rc.windows") on Windows"
  elif ! cmp -s "$work/out.linux" "$work/out.windows.lf"; then
    fail "$what: standard output differs"
    diff "$work/out.linux" "$work/out.windows.lf" | head -n 5
  elif ! cmp -s "$work/err.linux" "$work/err.windows.lf"; then
    fail "$what: standard error differs"
    diff "$work/err.linux" "$work/err.windows.lf" | head -n 5
  else
    passed=$((passed + 1))
  fi
}

# A file both programs wrote must be the same, byte for byte.
same_file() {
  if [ ! -f "$L/$1" ] || [ ! -f "$W/$1" ]; then
    fail "$1 is missing"
  elif ! cmp -s "$L/$1" "$W/$1"; then
    fail "$1 differs between Linux and Windows"
  else
    passed=$((passed + 1))
  fi
}

expect_exit() {
  if [ "$(cat "$work/rc.linux")" = "$1" ]; then passed=$((passed + 1)); else fail "$2: exit $(cat "$work/rc.linux"), not $1"; fi
}

# Two stand-in GP2.EXE images of the game's size, different everywhere.
{ printf 'MZ'; head -c 1499998 /dev/urandom; } >"$work/A.EXE"
{ printf 'MZ'; head -c 1499998 /dev/urandom; } >"$work/B.EXE"
for d in "$L" "$W"; do
  cp "$work/A.EXE" "$d/GP2 Spiel.EXE"
  cp "$work/B.EXE" "$d/other.exe"
done

both "--version" --version
both "demo-cockpit" demo-cockpit "Bild ä.pcx"
same_file "Bild ä.pcx"
both "pcx-info" pcx-info "Bild ä.pcx"
both "pcx-to-ppm" pcx-to-ppm "Bild ä.pcx" "Bild ü.ppm"
same_file "Bild ü.ppm"
both "to-pcx" to-pcx "Bild ü.ppm" "zurück.pcx"
same_file "zurück.pcx"
both "import-gp2" import-gp2 "GP2 Spiel.EXE" "Maske eins.lcd"
same_file "Maske eins.lcd"
both "dump-lcd" dump-lcd "Maske eins.lcd"
both "dump-gp2" dump-gp2 "GP2 Spiel.EXE"
both "options-show" options-show "GP2 Spiel.EXE"
both "import-gp2 other" import-gp2 other.exe "Maske zwei.lcd"
both "export-gp2" export-gp2 "Maske zwei.lcd" "GP2 Spiel.EXE"
expect_exit 0 "export-gp2"
same_file "GP2 Spiel.EXE"
same_file "GP2 Spiel.EXE.bak"
cmp -s "$work/A.EXE" "$W/GP2 Spiel.EXE.bak" && passed=$((passed + 1)) || fail "the backup is not the original"
both "export-gp2 again" export-gp2 "Maske eins.lcd" "GP2 Spiel.EXE"
cmp -s "$work/A.EXE" "$W/GP2 Spiel.EXE.bak" && passed=$((passed + 1)) || fail "a second patch replaced the backup"
both "restore-gp2" restore-gp2 "GP2 Spiel.EXE"
cmp -s "$work/A.EXE" "$W/GP2 Spiel.EXE" && passed=$((passed + 1)) || fail "restore did not put the original back"

# A damaged backup is refused by patch and restore alike; nothing changes.
for d in "$L" "$W"; do head -c 65536 "$work/A.EXE" >"$d/GP2 Spiel.EXE.bak"; done
both "export-gp2 over a cut backup" export-gp2 "Maske zwei.lcd" "GP2 Spiel.EXE"
expect_exit 1 "export-gp2 over a cut backup"
both "restore-gp2 from a cut backup" restore-gp2 "GP2 Spiel.EXE"
expect_exit 1 "restore-gp2 from a cut backup"
cmp -s "$work/A.EXE" "$W/GP2 Spiel.EXE" && passed=$((passed + 1)) || fail "a refused patch changed GP2.EXE"

both "a missing file" dump-lcd "fehlt.lcd"
expect_exit 1 "a missing file"
both "a usage error" import-gp2
expect_exit 2 "a usage error"

# Every save went through a temporary, and none is left.
ls "$W"/.velmora-* >/dev/null 2>&1 && fail "a temporary was left behind" || passed=$((passed + 1))

echo "velmora-cli.exe under Wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
