#!/usr/bin/env bash
# Fails when an application library defines a mutable variable at namespace scope (or a function-local
# static): every piece of the tracker's state must be owned by a Tracker and passed to whoever uses it.
# Writable data is what lands in .data or .bss; constants live in .rodata or .data.rel.ro and pass.
# Usage: check-no-mutable-globals.sh library.a...
set -euo pipefail

# Compiler and standard library objects that are not state of ours.
allowed='^(DW\.ref\.|std::|__gnu_cxx::)'

found=0
for library in "$@"; do
  while IFS='|' read -r name _ class _ _ _ section; do
    name=$(echo "$name" | sed 's/ *$//')
    section=$(echo "$section" | tr -d ' ')
    case "$section" in
      .data.rel.ro*|.rodata*) continue ;;
      .data*|.bss*|.tbss*|.tdata*) ;;
      *) continue ;;
    esac
    if [[ "$name" =~ $allowed ]]; then continue; fi
    echo "$(basename "$library"): mutable global '$name' in $section"
    found=1
  done < <(nm -C --defined-only --format=sysv "$library" 2>/dev/null | grep '|')
done
if [ "$found" -ne 0 ]; then
  echo "State belongs in the Tracker (app/Tracker.h) and is passed as a parameter."
  exit 1
fi
echo "no mutable globals in: $(for l in "$@"; do basename "$l"; done | tr '\n' ' ')"
