#!/usr/bin/env bash
# Fails when an application library defines a mutable variable at namespace scope (or a function-local
# static): every piece of the tracker's state must be owned by a Tracker and passed to whoever uses it.
# Writable data is what lands in .data or .bss; constants live in .rodata or .data.rel.ro and pass.
# Usage: check-no-mutable-globals.sh library.a...
set -euo pipefail

# One awk pass reads the symbol tables of every library (nm's System V format: "name|value|class|type|size|
# line|section"), each preceded by a line naming its library. Compiler and standard library objects
# (DW.ref., std::, __gnu_cxx::) are not state of ours.
report=$(
  for library in "$@"; do
    echo "@library $(basename "$library")"
    nm -C --defined-only --format=sysv "$library" 2>/dev/null || true
  done | awk -F'|' '
    /^@library / { library = substr($0, 10); next }
    NF < 7 { next }
    {
      name = $1
      sub(/ +$/, "", name)
      section = $7
      for (i = 8; i <= NF; ++i) section = section "|" $i
      gsub(/ /, "", section)
      if (section ~ /^(\.data\.rel\.ro|\.rodata)/) next
      if (section !~ /^(\.data|\.bss|\.tbss|\.tdata)/) next
      if (name ~ /^(DW\.ref\.|std::|__gnu_cxx::)/) next
      print library ": mutable global \047" name "\047 in " section
    }'
)
if [ -n "$report" ]; then
  echo "$report"
  echo "State belongs in the Tracker (app/Tracker.h) and is passed as a parameter."
  exit 1
fi
echo "no mutable globals in: $(for l in "$@"; do basename "$l"; done | tr '\n' ' ')"
