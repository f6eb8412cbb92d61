#!/usr/bin/env bash
# Runs a libFuzzer target for a bounded time on a fresh copy of the seed files.
# Usage: run-fuzz.sh FUZZER SEED_FOLDER SECONDS ARTIFACT_FOLDER
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3 artifacts=$4
corpus=$(mktemp -d /tmp/vonq-fuzz.XXXXXX)
trap 'rm -rf "$corpus"' EXIT
cp "$seeds"/* "$corpus"/
mkdir -p "$artifacts"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=140000 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus"
