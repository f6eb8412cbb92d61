#!/usr/bin/env bash
# Runs a command under a private Xvfb server on a free display, with its own HOME and runtime folder, and
# stops the server afterwards. Usage: scripts/with-xvfb.sh command [arguments...]
set -euo pipefail

work=$(mktemp -d /tmp/vonq-xvfb.XXXXXX)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/displayfd"
# -noreset: by default the server resets whenever its last client leaves, and a test connecting during
# that reset is refused ("Failed to open display"); tests come and go all the time.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=$(timeout 20 head -n 1 "$work/displayfd" || true)
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export DISPLAY=":$display"
export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
export GSETTINGS_BACKEND=memory
export NO_AT_BRIDGE=1
"$@"
