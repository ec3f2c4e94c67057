#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the manual pages with whichever checker is present: man --warnings
# (man-db) and groff -z -wall. Any warning fails; exit 77 (skipped) when
# neither is installed.
# Usage: man_test.sh PAGE...
set -eu
checked=0
for page in "$@"; do
  [ -f "$page" ] || { echo "FAILED: $page is missing"; exit 1; }
  if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || { echo "$warnings"; echo "FAILED: man -l $page"; exit 1; }
    [ -z "$warnings" ] || { echo "$warnings"; echo "FAILED: man --warnings on $page"; exit 1; }
    checked=1
  fi
  if command -v groff >/dev/null 2>&1; then
    warnings=$(groff -z -wall -man "$page" 2>&1) || { echo "$warnings"; echo "FAILED: groff on $page"; exit 1; }
    [ -z "$warnings" ] || { echo "$warnings"; echo "FAILED: groff -wall on $page"; exit 1; }
    checked=1
  fi
done
if [ "$checked" = 0 ]; then
  echo "SKIPPED: neither man (man-db) nor groff is installed, so the manual pages are not checked"
  exit 77
fi
echo "manual pages without warnings: $*"
