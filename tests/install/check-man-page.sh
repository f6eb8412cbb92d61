#!/usr/bin/env bash
# The manual page documents exactly the options `vonq-tracker --help` lists, each with the same value name
# ("-o --output FILE", "--loops N", "--float"), and names the version `vonq-tracker --version` prints.
# Usage: check-man-page.sh <vonq-tracker executable> <manual page>
set -euo pipefail
program=$1
page=$2

# The option column of option lines: the words from the line's start while they are options or value names
# in capitals, the commas between them dropped. "  -o, --output FILE write the WAV..." gives "-o --output FILE".
OptionColumns() {
  awk '{
    column = ""
    for (i = 1; i <= NF; ++i) {
      word = $i
      sub(/,$/, "", word)
      if (word !~ /^-/ && word !~ /^[A-Z]+$/) break
      column = column (column == "" ? "" : " ") word
    }
    print column
  }' | LC_ALL=C sort
}

# --help: the lines indented by two spaces that start with an option.
help_options=$("$program" --help | grep -E '^  -' | OptionColumns)
# The page as man shows it, in plain ASCII without line breaks inside lines: in its OPTIONS section each
# option is a tag line indented by seven spaces; its description is indented further.
man_options=$(groff -man -Tascii -P-cbou -rLL=300n "$page" 2>/dev/null |
              sed -n '/^OPTIONS$/,/^[A-Z]/p' | grep -E '^       -' | OptionColumns)

failed=0
if [ -z "$help_options" ]; then
  echo "FAIL: no options found in the output of $program --help" >&2
  failed=1
elif ! diff -u <(echo "$help_options") <(echo "$man_options"); then
  echo "FAIL: the options of $page (+) differ from those of --help (-)" >&2
  failed=1
fi

title=$("$program" --version)
if ! grep -E '^\.TH ' "$page" | grep -qF "\"$title\""; then
  echo "FAIL: the .TH line of $page does not name \"$title\"" >&2
  failed=1
fi
[ "$failed" = 0 ] && echo "The manual page lists the options of --help: $(paste -sd " " <<<"$help_options")"
exit "$failed"
