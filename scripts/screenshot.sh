#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/velmora.png, the README's picture: velmora --demo under xvfb-run
# (the main window with the mask window, the navigator and the LCD text
# marker selected). Runs in a scratch data folder, so no demo or settings of
# the user's are touched. Re-make it when the windows change.
# Needs ImageMagick's import besides the build's packages.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$top/build}"
out="$top/docs/velmora.png"
if ! command -v import >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y imagemagick
  else
    echo "The screenshot needs ImageMagick: sudo apt-get install imagemagick" >&2
    exit 1
  fi
fi
"$top/scripts/setup.sh" --tests  # xvfb-run
"$top/scripts/build.sh" >/dev/null

scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmora-shot-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# A home of its own: the demo folder shows in its default place, ~/.local/share.
export HOME="$scratch" VELMORA_INI_DIR="$scratch/ini"
unset XDG_DATA_HOME

# The picture is loaded once the splash has gone (about a second after the
# start): LCD.INI then names it. A moment more lets the windows paint.
xvfb-run -a -s "-screen 0 1000x640x24" bash -c '
  "$1" --demo & pid=$!
  for _ in $(seq 200); do
    grep -q "^Location=" "$3" 2>/dev/null && break
    sleep 0.1
  done
  sleep 1.5
  import -window root "$2"
  kill "$pid"; wait "$pid" 2>/dev/null || true
' _ "$build/velmora" "$scratch/shot.png" "$scratch/.local/share/velmora/demo/LCD.INI"
mkdir -p "$top/docs"
mv "$scratch/shot.png" "$out"
echo "wrote $out"
