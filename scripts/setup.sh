#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes sure the Debian packages a step needs are installed. As root it
# installs what is missing; otherwise it prints the one line to run and fails.
#
#   scripts/setup.sh            what building and running the programs needs
#   scripts/setup.sh --package  that, and what scripts/package.sh needs
#   scripts/setup.sh --tests    all that, and the tests, benchmarks and fuzzing
#   scripts/setup.sh --windows  only the cross build for Windows (build-windows.sh)
#   scripts/setup.sh --wine     only Wine, to run that build (test-windows.sh)
set -euo pipefail

# The programs: the compiler, Qt, the icon renderer and a font to draw with.
packages=(cmake make g++ qt6-base-dev qt6-svg-dev libgl-dev librsvg2-bin fonts-dejavu-core)
# The Debian package: dpkg-shlibdeps, and file to tell CPack what to strip.
package_packages=(dpkg-dev file)
# The tests: GoogleTest, Google Benchmark, clang and its sanitizer run-times,
# a virtual display, the manual page checker and the package's validators.
test_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
               xvfb xauth groff-base lintian appstream desktop-file-utils
               netpbm   # bench/cli_vs_netpbm.sh measures against its converters
               strace)  # the order of a save's syncs and renames

case "${1:-}" in
  "") ;;
  --package) packages+=("${package_packages[@]}") ;;
  --tests) packages+=("${package_packages[@]}" "${test_packages[@]}") ;;
  --windows) packages=(cmake make g++-mingw-w64-x86-64-posix groff-base zip) ;;
  --wine) packages=(wine64) ;;
  *) echo "usage: scripts/setup.sh [--package|--tests|--windows|--wine]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
else
  echo "Velmora needs some Debian packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
