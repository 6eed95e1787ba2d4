#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the repository's .clang-format, naming each one.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 -n 100 -P "$(nproc)" clang-format --dry-run --Werror 2>&1 \
  | grep -o '^[^:]*:[0-9]*:[0-9]*: error' | cut -d: -f1 | sort -u > "${TMPDIR:-/tmp}/korvessa-format.$$" || true
if [ -s "${TMPDIR:-/tmp}/korvessa-format.$$" ]; then
  echo "not formatted (run clang-format -i on them):"
  cat "${TMPDIR:-/tmp}/korvessa-format.$$"
  rm -f "${TMPDIR:-/tmp}/korvessa-format.$$"
  exit 1
fi
rm -f "${TMPDIR:-/tmp}/korvessa-format.$$"
