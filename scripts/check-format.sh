#!/usr/bin/env bash
# Checks that every project C++ source follows .clang-format; with --fix, rewrites the files in place instead.
# The formatter is pinned to one version (clang-format-14, Debian 12's) because each version formats a
# little differently. platform/StbVorbis.c wraps third-party code and is not ours to format.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  echo "$formatter is missing: run scripts/install-deps.sh test (as root)" >&2
  exit 1
fi

mapfile -t files < <(find app platform devices main tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "No sources found to format" >&2
  exit 1
fi

if [ "${1:-}" = --fix ]; then
  "$formatter" --style=file -i "${files[@]}"
  exit 0
fi

if ! "$formatter" --style=file --dry-run --Werror "${files[@]}"; then
  echo "Formatting differs from .clang-format: run 'make format' to fix it" >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files follow .clang-format"
