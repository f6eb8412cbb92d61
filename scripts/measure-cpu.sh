#!/usr/bin/env bash
# Measures the real program on this machine, the way a user runs it: each run starts it under a private Xvfb
# with the sound going to OpenAL's null device, and reports
#   - start-to-window: from the moment the program is started until its window is mapped (an X client
#     watches the root window for the MapNotify of the window titled "VONQ Tracker v1.230d");
#   - start-to-picture: until the window shows its first frame (the same client then reads one pixel of the
#     right-hand panel back every millisecond until it is no longer black);
#   - idle CPU: the whole process's CPU time (user + system, all threads, from /proc/PID/stat) over a fixed
#     window, as a share of one core, with the empty song in Standby;
#   - playing CPU: the same while the demo song plays (loaded through the load requester, started with F1);
#   - peak RSS (VmHWM) at the end of the run.
# Prints every run, then the medians. A benchmark run on request, not a test.
#
# Usage: scripts/measure-cpu.sh [run folder]     (default: run/ beside this script's folder)
# Environment: RUNS (default 6), WINDOW seconds per CPU figure (default 10), SETTLE seconds before each
# figure (default 2), ARGS the program's options, split at spaces (ARGS="--renderer gl" measures the OpenGL
# painter).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
run_dir=$(cd "${1:-$here/../run}" && pwd)
runs=${RUNS:-6}
window=${WINDOW:-10}
settle=${SETTLE:-2}
read -r -a program_args <<<"${ARGS:-}"
title='VONQ Tracker v1.230d'
title_pattern='^VONQ Tracker v1\.230d$'
load_title_pattern='^Select a File from DATA/SONGS/ to Load!$'
demo_song="$run_dir/data/songs/vonq-demo.dat"

for tool in Xvfb xdotool cc; do
  command -v "$tool" >/dev/null || { echo "measure-cpu: $tool is missing" >&2; exit 1; }
done
[ -x "$run_dir/vonq-tracker" ] || { echo "measure-cpu: no $run_dir/vonq-tracker (build it first)" >&2; exit 1; }
[ -f "$demo_song" ] || { echo "measure-cpu: no demo song at $demo_song" >&2; exit 1; }

work=$(mktemp -d /tmp/vonq-measure.XXXXXX)
xvfb_pid=
tracker_pid=
stop_run() {
  if [ -n "$tracker_pid" ]; then kill "$tracker_pid" 2>/dev/null || true; tracker_pid=; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=; fi
}
cleanup() {
  stop_run
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the program given on its command line and prints "PID MAPPED PICTURE": the milliseconds until a
# top-level window with the given title is mapped and until a pixel of its right-hand panel (purple in
# every picture of the program) is not black. The clock starts just before fork, so the figures include the
# loading of the executable and its libraries.
cat >"$work/mapwait.c" <<'EOF'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    Display* display = XOpenDisplay(NULL);
    if (!display) return 2;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    alarm(30);
    double start = Now();
    pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(display));
        execv(argv[2], argv + 2);
        _exit(127);
    }
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify) continue;
        double mapped = Now();
        char* name = NULL;
        int match = XFetchName(display, event.xmap.window, &name) && name && strcmp(name, argv[1]) == 0;
        if (name) XFree(name);
        if (!match) continue;
        Window window = event.xmap.window;
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        int x = attributes.width * 15 / 16, y = attributes.height * 5 / 8;
        double picture = -1;
        while (picture < 0) {
            XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
            if (image) {
                if ((XGetPixel(image, 0, 0) & 0xFFFFFF) != 0) picture = Now();
                XDestroyImage(image);
            }
            if (picture < 0) usleep(1000);
        }
        printf("%d %.1f %.1f\n", (int)pid, mapped - start, picture - start);
        return 0;
    }
}
EOF
cc -O2 -o "$work/mapwait" "$work/mapwait.c" -lX11

# The process's CPU time in clock ticks: utime + stime, fields 14 and 15 of /proc/PID/stat (the command name
# in field 2 may hold spaces, so the fields are counted after its closing parenthesis).
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  set -- $stat
  echo $(( ${12} + ${13} ))
}
ticks_per_second=$(getconf CLK_TCK)

# CPU share of one core over the window, in percent with one decimal.
cpu_share() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$window"
  after=$(cpu_ticks "$1")
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v w="$window" 'BEGIN { printf "%.1f", 100 * t / hz / w }'
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

start_xvfb() {
  rm -f "$work/displayfd"
  mkfifo "$work/displayfd"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local display
  display=$(timeout 20 head -n 1 "$work/displayfd" || true)
  [ -n "$display" ] || { echo "measure-cpu: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$display"
}

# Waits for a visible window whose title matches, prints its id.
find_window() {
  local id=
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "measure-cpu: no window matching $1" >&2; return 1; }
  echo "$id"
}

# Loads the demo song through the load requester and starts it with F1.
play_demo_song() {
  local tracker_window dialog
  tracker_window=$(find_window "$title_pattern")
  timeout 10 xdotool windowfocus --sync "$tracker_window"
  xdotool key F12
  dialog=$(find_window "$load_title_pattern")
  timeout 10 xdotool windowfocus --sync "$dialog"
  sleep 0.3
  xdotool key ctrl+l
  sleep 0.3
  xdotool type --delay 20 "$demo_song"
  sleep 0.3
  xdotool key Return
  sleep 1
  timeout 10 xdotool windowfocus --sync "$tracker_window"
  xdotool key F1
}

mkdir -p "$work/home" "$work/runtime" "$work/data"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 ALSOFT_DRIVERS=null

starts=() pictures=() idles=() plays=() peaks=()
printf '%-4s %12s %13s %10s %12s %14s\n' run "window (ms)" "picture (ms)" "idle (%)" "playing (%)" "peak RSS (MB)"
for run in $(seq "$runs"); do
  start_xvfb
  read -r tracker_pid start_ms picture_ms < <(cd "$run_dir" && "$work/mapwait" "$title" ./vonq-tracker "${program_args[@]}" 2>/dev/null)
  sleep "$settle"
  idle=$(cpu_share "$tracker_pid")
  play_demo_song
  sleep "$settle"
  playing=$(cpu_share "$tracker_pid")
  peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$tracker_pid/status")
  peak=$(awk -v k="$peak_kb" 'BEGIN { printf "%.0f", k / 1024 }')
  printf '%-4s %12s %13s %10s %12s %14s\n' "$run" "$start_ms" "$picture_ms" "$idle" "$playing" "$peak"
  starts+=("$start_ms") pictures+=("$picture_ms") idles+=("$idle") plays+=("$playing") peaks+=("$peak")
  stop_run
done
printf '%-4s %12s %13s %10s %12s %14s\n' median "$(median "${starts[@]}")" "$(median "${pictures[@]}")" "$(median "${idles[@]}")" \
  "$(median "${plays[@]}")" "$(median "${peaks[@]}")"
