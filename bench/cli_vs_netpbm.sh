#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# velmora-cli's picture conversions beside netpbm's, as whole processes on
# 4000 x 3000 pictures: pcx-to-ppm beside pcxtoppm, to-pcx beside ppmtopcx,
# taken in turn within one loop, on disk and on tmpfs. Prints the median
# wall time of each and velmora-cli's time as a share of netpbm's.
#
# Usage: bench/cli_vs_netpbm.sh [VELMORA_CLI] [RUNS]
#   VELMORA_CLI  the program to measure (default build/velmora-cli)
#   RUNS         runs of each command in each place (default 21)
# The places are $VELMORA_BENCH_DISK (default build/, on disk) and
# $VELMORA_BENCH_TMPFS (default /dev/shm). netpbm comes with scripts/setup.sh.
#
# The pictures: "cockpit", the demo cockpit enlarged (100 colours, long
# runs), and "noise", 256 grey levels at random (runs of one; every byte of
# 0xC0 or more takes a count byte in the PCX).
#
# velmora-cli syncs each file before it renames it into place; netpbm's
# output is a plain redirection. On disk the sync is part of the cost.
set -euo pipefail

cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/velmora-cli}")
runs=${2:-21}
for tool in pcxtoppm ppmtopcx pamscale pgmnoise pgmtoppm; do
  command -v "$tool" >/dev/null || { echo "needs $tool from netpbm (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$cli" ] || { echo "no velmora-cli at $cli; build it first" >&2; exit 1; }

places=("disk:${VELMORA_BENCH_DISK:-$PWD/build}" "tmpfs:${VELMORA_BENCH_TMPFS:-/dev/shm}")
scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT

# Milliseconds of one run of "$@", its output thrown away.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  echo "$(( (${end/./} - ${start/./}) ))"  # microseconds
}
netpbm_to_ppm() { pcxtoppm "$1" >"$2"; }
netpbm_to_pcx() { ppmtopcx "$1" >"$2"; }

declare -A times
for entry in "${places[@]}"; do
  place=${entry%%:*}
  dir=$(mktemp -d "${entry#*:}/velmora-bench-XXXXXX")
  scratch+=("$dir")
  "$cli" demo-cockpit "$dir/demo.pcx"
  pcxtoppm "$dir/demo.pcx" 2>/dev/null | pamscale -xsize=4000 -ysize=3000 -nomix >"$dir/cockpit.ppm"
  pgmnoise 4000 3000 2>/dev/null | pgmtoppm white >"$dir/noise.ppm"
  for picture in cockpit noise; do
    "$cli" to-pcx "$dir/$picture.ppm" "$dir/$picture.pcx"
    # The same pixels both ways, or the times mean nothing.
    pcxtoppm "$dir/$picture.pcx" >"$dir/n.ppm" 2>/dev/null
    "$cli" pcx-to-ppm "$dir/$picture.pcx" "$dir/v.ppm"
    cmp -s "$dir/n.ppm" "$dir/v.ppm" || { echo "pcx-to-ppm differs from pcxtoppm on $picture" >&2; exit 1; }
    cmp -s "$dir/n.ppm" "$dir/$picture.ppm" || { echo "to-pcx lost pixels of $picture" >&2; exit 1; }
  done
  for ((run = 0; run < runs; ++run)); do
    for picture in cockpit noise; do
      in_pcx=$dir/$picture.pcx in_ppm=$dir/$picture.ppm
      # Alternate which goes first, so neither always finds a warm cache.
      if ((run % 2)); then order=(netpbm velmora); else order=(velmora netpbm); fi
      for who in "${order[@]}"; do
        if [ "$who" = velmora ]; then
          times[$place,$picture,pcx-to-ppm,velmora]+=" $(elapsed "$cli" pcx-to-ppm "$in_pcx" "$dir/out.ppm")"
          times[$place,$picture,to-pcx,velmora]+=" $(elapsed "$cli" to-pcx "$in_ppm" "$dir/out.pcx")"
        else
          times[$place,$picture,pcx-to-ppm,netpbm]+=" $(elapsed netpbm_to_ppm "$in_pcx" "$dir/out.ppm")"
          times[$place,$picture,to-pcx,netpbm]+=" $(elapsed netpbm_to_pcx "$in_ppm" "$dir/out.pcx")"
        fi
      done
    done
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-6s %-8s %-24s %12s %12s %7s\n' place picture "command (netpbm's)" "velmora ms" "netpbm ms" ratio
for entry in "${places[@]}"; do
  place=${entry%%:*}
  for picture in cockpit noise; do
    for command in pcx-to-ppm to-pcx; do
      peer=$([ "$command" = pcx-to-ppm ] && echo pcxtoppm || echo ppmtopcx)
      ours=$(echo "${times[$place,$picture,$command,velmora]}" | median)
      theirs=$(echo "${times[$place,$picture,$command,netpbm]}" | median)
      awk -v p="$place" -v pic="$picture" -v c="$command ($peer)" -v o="$ours" -v t="$theirs" \
        'BEGIN { printf "%-6s %-8s %-24s %12.1f %12.1f %6.2fx\n", p, pic, c, o / 1000, t / 1000, o / t }'
    done
  done
done
