#!/usr/bin/env bash
# What the running program costs: writes to the X server a second and processor
# time, on standby and while playing the reference song. Runs build/quadtracker
# in a scratch folder on a private Xvfb (Mesa's software renderer, OpenAL Soft's
# null output).
#   bench/idle_cost.sh [BUILD_DIR] [SCREEN] [SECONDS]     e.g. build 1920x1080 5
# X writes are counted with strace (write, writev, sendmsg, sendto on the socket
# to the X server); processor time is read from /proc in a second pass without
# strace, so that tracing does not inflate it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
screen=${2:-1920x1080}
seconds=${3:-5}
for tool in Xvfb xdotool strace; do
  command -v $tool >/dev/null || { echo "idle_cost: $tool is missing" >&2; exit 1; }
done
[ -x "$build/quadtracker" ] || { echo "idle_cost: no $build/quadtracker" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
tracer_pid=""
cleanup() {
  [ -n "$tracer_pid" ] && kill "$tracer_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private server that picks its own display number.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(head -1 "$work/display")
[ -n "$display" ] || { echo "idle_cost: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null

cp -r "$build/data" "$work/data"
mkdir -p "$work/data/songs"
cp tests/render/reference.song "$work/data/songs/reference"

ticks() {  # utime + stime of the process, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat"
}

start_app() {
  (cd "$work" && exec "$build/quadtracker" >/dev/null 2>&1) &
  app_pid=$!
  window=$(xdotool search --sync --onlyvisible --pid $app_pid 2>/dev/null | head -1)
  sleep 2
}

stop_app() {
  kill $app_pid 2>/dev/null || true
  wait $app_pid 2>/dev/null || true
  app_pid=""
}

# Clicks the logical point (x, y) of the tracker's picture, wherever the window
# shows it and at whatever scale.
click() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local s=$(( WIDTH / 640 < HEIGHT / 475 ? WIDTH / 640 : HEIGHT / 475 ))
  [ $s -lt 1 ] && s=1
  local ox=$(( (WIDTH - 640 * s) / 2 )) oy=$(( (HEIGHT - 475 * s) / 2 ))
  [ $ox -lt 0 ] && ox=0
  [ $oy -lt 0 ] && oy=0
  xdotool mousemove --window "$window" $(( ox + $1 * s + s / 2 )) $(( oy + $2 * s + s / 2 )) click 1
  sleep 0.3
}

title=""
play_reference() {
  # Typed through the server, to the window under the pointer.
  click 100 450  # the file name line
  xdotool type --delay 40 reference
  xdotool key --delay 40 Return F12
  sleep 0.5
  xdotool key F1
  title=$(xdotool getwindowname "$window")
  # Off the window, so that the pointer sends nothing while measuring.
  xdotool mousemove 0 0
  sleep 1
}

x_writes() {  # writes to the X server during $seconds, per second
  local log=$work/strace.log
  strace -f -qq -yy -e trace=write,writev,sendmsg,sendto,sendmmsg -p $app_pid -o "$log" &
  tracer_pid=$!
  sleep "$seconds"
  kill -INT $tracer_pid
  wait $tracer_pid 2>/dev/null || true
  tracer_pid=""
  # The X connection: the socket whose other end the server holds.
  local inodes n
  inodes=$(for f in /proc/$xvfb_pid/fd/*; do readlink "$f"; done 2>/dev/null |
           sed -n 's/^socket:\[\([0-9]*\)\]$/\1/p' | paste -sd'|')
  n=$(grep -cE "^[0-9]+ +(write|writev|sendmsg|sendto|sendmmsg)\([0-9]+<UNIX-STREAM:\[[0-9]+->($inodes)\]>" "$log" || true)
  awk -v n="$n" -v s="$seconds" 'BEGIN { printf "%.1f", n / s }'
}

cpu() {  # percent of one core during $seconds
  local hz t0 t1
  hz=$(getconf CLK_TCK)
  t0=$(ticks $app_pid)
  sleep "$seconds"
  t1=$(ticks $app_pid)
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }'
}

start_app
xdotool mousemove 0 0
sleep 1
rest_writes=$(x_writes)
rest_cpu=$(cpu)
play_reference
play_writes=$(x_writes)
play_cpu=$(cpu)
stop_app

echo "screen ${screen}, ${seconds} s each; window title while playing: ${title}"
echo "standby: ${rest_writes} X writes/s, ${rest_cpu}% of a core"
echo "playing: ${play_writes} X writes/s, ${play_cpu}% of a core"
