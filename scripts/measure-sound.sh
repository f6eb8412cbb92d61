#!/usr/bin/env bash
# Measures the live sound of the real program as a listener would, through a real-time sink: a PulseAudio
# server of its own with a null sink (the program plays to it through SDL's audio, as on a desktop), whose
# monitor is recorded with parec. Reports
#   - key-to-sound: notes typed into the window with XTest (the time taken just after the key event is sent)
#     against the moment their sound reaches the sink (the recording's chunks are time-stamped as they
#     arrive, so the figure includes the monitor's own small delay);
#   - timing: a song with one short note every 24 ticks played with F1, its onsets fitted with a straight
#     line: the errors against that line, quiet and with two busy processes, and the underruns PulseAudio
#     logged meanwhile;
#   - CPU: the program's share of one core idle and while the timing song plays, and the sound server's
#     share over the same time (in brackets).
# A benchmark run on request, not a test: it needs pulseaudio and pulseaudio-utils (parec, pactl) besides
# Xvfb, xdotool and cc with the X11 and XTest headers.
#
# Usage: scripts/measure-sound.sh [run folder]     (default: run/ beside this script's folder)
# Environment: SECONDS_PLAYED (default 60) per timing run, KEYS (default 40).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
run_dir=$(cd "${1:-$here/../run}" && pwd)
played=${SECONDS_PLAYED:-60}
keys=${KEYS:-40}
for tool in Xvfb xdotool cc pulseaudio parec pactl; do
  command -v "$tool" >/dev/null || { echo "measure-sound: $tool is missing" >&2; exit 1; }
done
[ -x "$run_dir/vonq-tracker" ] || { echo "measure-sound: no $run_dir/vonq-tracker (build it first)" >&2; exit 1; }

work=$(mktemp -d /tmp/vonq-sound.XXXXXX)
export XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
display=":$((200 + $$ % 50))"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  pulseaudio -k 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
pulseaudio -D -n --exit-idle-time=-1 --log-level=4 --log-target="file:$work/pulse.log" \
  --load="module-null-sink sink_name=measure rate=48000" --load=module-native-protocol-unix \
  --load=module-always-sink 2>/dev/null
sleep 1
server=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
export DISPLAY="$display"

# The probe: "keys N" types N notes with XTest and reads the recording from standard input, printing the
# delay of each note's sound; "onsets RATE" reads a recording and fits its onsets with a line.
cat >"$work/probe.c" <<'EOF'
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define RATE 48000
#define LEVEL 300
static short* samples;
static double* stamps;  // arrival time of each sample's chunk, less the samples after it in the chunk
static size_t count, capacity;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static void* Record(void* unused) {
    (void)unused;
    short chunk[256];
    size_t got;
    while ((got = fread(chunk, sizeof(short), 256, stdin)) > 0) {
        double now = Now();
        if (count + got > capacity) {
            capacity = 2 * (count + got);
            samples = realloc(samples, capacity * sizeof(short));
            stamps = realloc(stamps, capacity * sizeof(double));
        }
        for (size_t i = 0; i < got; ++i) {
            samples[count + i] = chunk[i];
            stamps[count + i] = now - (double)(got - 1 - i) / RATE;
        }
        count += got;
    }
    return NULL;
}

static int Compare(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static int Keys(int n) {
    pthread_t recorder;
    pthread_create(&recorder, NULL, Record, NULL);
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    KeyCode code = XKeysymToKeycode(d, XStringToKeysym("y"));
    double* sent = calloc(n, sizeof(double));
    usleep(500000);
    for (int i = 0; i < n; ++i) {
        XTestFakeKeyEvent(d, code, True, 0);
        XFlush(d);
        sent[i] = Now();
        usleep(30000);
        XTestFakeKeyEvent(d, code, False, 0);
        XFlush(d);
        usleep(370000 + rand() % 50000);
    }
    usleep(300000);
    double* delays = calloc(n, sizeof(double));
    int found = 0;
    size_t j = 0;
    for (int i = 0; i < n; ++i) {
        while (j < count && stamps[j] < sent[i]) ++j;
        size_t m = j;
        while (m < count && abs(samples[m]) < LEVEL) ++m;
        if (m < count && stamps[m] - sent[i] < 0.3) delays[found++] = (stamps[m] - sent[i]) * 1000;
    }
    qsort(delays, found, sizeof(double), Compare);
    if (found == 0) {
        printf("key-to-sound: no note heard\n");
        return 1;
    }
    printf("key-to-sound over %d notes: min %.1f ms, median %.1f ms, p95 %.1f ms, max %.1f ms\n", found, delays[0],
           delays[found / 2], delays[(int)(found * 0.95)], delays[found - 1]);
    return 0;
}

static int Onsets(void) {
    Record(NULL);
    double* onsets = malloc(sizeof(double) * (count / 1000 + 2));
    size_t n = 0, silent = RATE / 10;
    for (size_t i = 0; i < count; ++i) {
        if (abs(samples[i]) > LEVEL) {
            if (silent >= RATE / 10) onsets[n++] = (double)i;
            silent = 0;
        } else {
            ++silent;
        }
    }
    if (n < 3) {
        printf("timing: %zu onsets, too few\n", n);
        return 1;
    }
    double mx = (n - 1) / 2.0, my = 0, sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) my += onsets[i] / n;
    for (size_t i = 0; i < n; ++i) {
        sxy += (i - mx) * (onsets[i] - my);
        sxx += (i - mx) * (i - mx);
    }
    double slope = sxy / sxx, at = my - slope * mx;
    double* errors = malloc(sizeof(double) * n);
    for (size_t i = 0; i < n; ++i) errors[i] = fabs(onsets[i] - (at + slope * i)) * 1000 / RATE;
    qsort(errors, n, sizeof(double), Compare);
    printf("%zu onsets, %.3f ms apart (24 ticks: %.3f ms); error median %.2f ms, p95 %.2f ms, max %.2f ms", n,
           slope * 1000 / RATE, 24000.0 / 51, errors[n / 2], errors[(size_t)(n * 0.95)], errors[n - 1]);
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 2 && strcmp(argv[1], "keys") == 0) return Keys(atoi(argv[2]));
    if (argc > 1 && strcmp(argv[1], "onsets") == 0) return Onsets();
    return 2;
}
EOF
cc -O2 -o "$work/probe" "$work/probe.c" -lX11 -lXtst -lpthread -lm

# The timing song: speed 6, a short triangle note (ENV 1) on every fourth row of channel 1, one pattern.
songs="$work/songs"
mkdir -p "$songs"
{
  printf 'VLX1\001\006\001'
  for column in $(seq 0 15); do
    for row in $(seq 0 31); do
      if [ $((row % 4)) -eq 0 ] && [ $((column % 4)) -eq 0 ]; then
        printf '%s' "$(echo y812 | cut -c$((column / 4 + 1)))"
      elif [ "$column" -lt 4 ]; then printf '.'; else printf '0'; fi
    done
  done
  head -c 256 /dev/zero
  head -c 8 /dev/zero
  printf '\004\000\000\000\001\000\000\000'
  head -c 233 /dev/zero
} >"$songs/timing.dat"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
cpu_share() {  # PID SECONDS: the program's share, then the sound server's over the same time in brackets
  local a b c d
  a=$(cpu_ticks "$1"); c=$(cpu_ticks "$server"); sleep "$2"; b=$(cpu_ticks "$1"); d=$(cpu_ticks "$server")
  awk -v a="$a" -v b="$b" -v c="$c" -v d="$d" -v s="$2" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.2f (server %.2f)", 100 * (b - a) / hz / s, 100 * (d - c) / hz / s }'
}
start_tracker() {  # [song]
  # A data folder of its own each time: the notes typed before would otherwise be offered for recovery.
  local data
  data=$(mktemp -d "$work/data.XXXXXX")
  (cd "$run_dir" && XDG_DATA_HOME="$data" exec ./vonq-tracker "$@") >"$data.log" 2>&1 &
  tracker=$!
  pids+=("$tracker")
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$tracker" --name '^VONQ Tracker' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
}
stop_tracker() { kill "$tracker" 2>/dev/null || true; wait "$tracker" 2>/dev/null || true; }

start_tracker
echo "idle CPU (Standby, 20 s): $(cpu_share "$tracker" 20) % of a core"
xdotool windowfocus --sync "$window" key space
# parec ends with a broken pipe once the probe has what it needs.
{ parec -d measure.monitor --raw --format=s16le --rate=48000 --channels=1 --latency-msec=2 2>/dev/null || true; } |
  "$work/probe" keys "$keys"
stop_tracker

for load in quiet loaded; do
  busy=()
  if [ "$load" = loaded ]; then
    for _ in 1 2; do (while :; do :; done) & busy+=($!); done
  fi
  : >"$work/pulse.log"
  start_tracker "$songs/timing.dat"
  parec -d measure.monitor --raw --format=s16le --rate=48000 --channels=1 >"$work/capture.raw" &
  recorder=$!
  sleep 0.5
  xdotool windowfocus --sync "$window" key F1
  share=$(cpu_share "$tracker" "$played")
  xdotool windowfocus --sync "$window" key F1
  kill "$recorder"; wait "$recorder" 2>/dev/null || true
  for pid in "${busy[@]}"; do kill "$pid"; done
  stop_tracker
  underruns=$(grep -a -c "Implicit underrun" "$work/pulse.log" || true)
  echo "timing, $load, $played s: $("$work/probe" onsets <"$work/capture.raw"); playing CPU $share % of a core; PulseAudio underruns logged: $underruns"
done
