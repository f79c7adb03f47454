#!/usr/bin/env bash
# The running program's figures, headless on the sample show, from the optimised build:
#   bench/program_figures.sh [RECORDING_SECONDS]
# Pin it to the cores to measure on, for example: taskset -c 0,1 bench/program_figures.sh 60
# Builds haldor and haldorctl in build/bench (the benchmarks' build; HALDOR_JOBS sets its jobs)
# and starts the program four times, each in a private per-user and runtime folder, with the
# pages in the in-process browser stand-in (the figures are the program's, not a browser's):
#   - defaults: start to "running" and the idle core share;
#   - the sample show at 720p30: start to "running", the idle core share, and the memory with
#     one and two 720p30 recordings running (resident, and the share of it in huge pages);
#   - the sample show at 1080p60: a recording of RECORDING_SECONDS (60) while a loop of haldorctl
#     gets and sets keys, each call timed;
#   - the sample show at 720p30: two 720p30 recordings and a 720p30 stream to a private RTMP
#     server (nginx with its RTMP module, recording what it receives) for RECORDING_SECONDS,
#     the same loop of calls beside them.
# For each heavy case: the pictures each writer wrote and dropped (the program's own counts),
# the pictures in each file against its length, the longest call and the longest wait for the
# program's answers (strace of the client). HALDOR_FIGURES picks cases by name (default
# "defaults memory 1080p60 outputs").
# The figures are wall and processor times: say how busy the machine was beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
idle_seconds=${HALDOR_IDLE_SECONDS:-20}
jobs=${HALDOR_JOBS:-2}
cases=" ${HALDOR_FIGURES:-defaults memory 1080p60 outputs} "
for tool in ffprobe strace; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install ${tool/ffprobe/ffmpeg})" >&2; exit 1; }
done

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALDOR_SANITIZE=OFF \
  -DHALDOR_BUILD_TESTS=OFF -DHALDOR_BUILD_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build build/bench --target haldor haldorctl -j "$jobs" >/dev/null
haldor=$PWD/build/bench/app/haldor
haldorctl=$PWD/build/bench/app/haldorctl
show=$PWD/samples/first-show/first-show.HPres

work=$(mktemp -d "${TMPDIR:-/tmp}/haldor-figures-XXXXXX")
pid=
server=
stop_program() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
  fi
  pid=
}
stop_server() {
  if [ -n "$server" ]; then
    kill -TERM "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  server=
}
trap 'stop_program; stop_server; rm -rf "$work"' EXIT

wanted() { [[ $cases == *" $1 "* ]]; }

# Processor ticks (user + system) of a process and of all its threads.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hertz=$(getconf CLK_TCK)
resident_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
huge_kib() { awk '/^AnonHugePages:/ {print $2}' "/proc/$1/smaps_rollup"; }

# start NAME ARGS...: starts the program in folders of its own and waits for "running"; sets
# `started` to the seconds from its start to that line.
start() {
  local name=$1
  shift
  export HALDOR_HOME=$work/$name/home XDG_RUNTIME_DIR=$work/$name/run HALDOR_BROWSER=scripted
  mkdir -p "$HALDOR_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  local log=$work/$name/log
  local begun=$EPOCHREALTIME
  "$haldor" "$@" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 3000); do
    if grep -q "start-up: running" "$log"; then
      local now=$EPOCHREALTIME
      started=$(awk -v a="$begun" -v b="$now" 'BEGIN {printf "%.3f", b - a}')
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "haldor ended before it ran; its log:" >&2
      tail -20 "$log" >&2
      exit 1
    fi
    sleep 0.005
  done
  echo "haldor did not say \"running\" within 15 s" >&2
  exit 1
}

# share_since TICKS SECONDS: the program's core share over the SECONDS since it had used TICKS.
share_since() {
  awk -v a="$1" -v b="$(ticks "$pid")" -v hz="$hertz" -v s="$2" \
    'BEGIN {printf "%.3f", (b - a) / hz / s}'
}

# idle_share SECONDS: the program's core share over SECONDS, after a settling second.
idle_share() {
  sleep 1
  local before
  before=$(ticks "$pid")
  sleep "$1"
  share_since "$before" "$1"
}

# The channel of an output named NAME at WIDTHxHEIGHT and FPS, into FILE, or, with a fifth
# argument, to that RTMP application's stream NAME.
channel() {
  local target="filetype=\"mp4\" file=\"$2\""
  [ $# -ge 6 ] && target="filetype=\"flv\" rtmpUrl=\"$6\" streamName=\"$1\""
  printf '<channel name="%s" %s><configuration><video width="%s" height="%s" frametime="%s" bitrate="2500000" /></configuration></channel>' \
    "$1" "$target" "$3" "$4" $((10000000 / $5))
}

# Pictures in a recording's file, and its length in seconds.
pictures_of() {
  ffprobe -v error -select_streams v:0 -count_packets \
    -show_entries stream=nb_read_packets -of csv=p=0 "$1"
}
length_of() {
  ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"
}

# timed_calls SECONDS: gets and sets keys with haldorctl for SECONDS, each call timed into
# $work/calls: its wall time, the program's part of it and the call.
timed_calls() {
  local calls=$work/calls round=0 begun now answered
  : >"$calls"
  local end
  end=$(awk -v a="$EPOCHREALTIME" -v s="$1" 'BEGIN {printf "%.0f", a + s}')
  while [ "${EPOCHREALTIME%.*}" -lt "$end" ]; do
    round=$((round + 1))
    for call in "get scene" "set transitiontime $((500 + round % 2))" "get resolution"; do
      # The call's wall time is mostly the client's own start on busy cores; the program's part
      # is from the client's first request to its last answer, read from its system calls.
      begun=$EPOCHREALTIME
      # shellcheck disable=SC2086 # the words of the call
      strace -f -ttt -e trace=sendmsg,recvmsg -o "$work/trace" "$haldorctl" $call >/dev/null 2>&1 || true
      now=$EPOCHREALTIME
      answered=$(awk '/sendmsg\(/ && !f {f = $2} /recvmsg\(/ {l = $2} END {printf "%.1f", (l - f) * 1000}' \
        "$work/trace")
      awk -v a="$begun" -v b="$now" -v w="$answered" -v c="$call" \
        'BEGIN {printf "%.1f %s %s\n", (b - a) * 1000, w, c}' >>"$calls"
    done
  done
}

report_calls() {
  local calls=$work/calls
  echo "haldorctl during it: $(wc -l <"$calls") calls; the longest took $(sort -rn "$calls" | awk 'NR == 1 {print $1}') ms in all" \
    "and waited $(sort -k2,2rn "$calls" | awk 'NR == 1 {print $2}') ms for the program's answers; answers over 100 ms:" \
    "$(awk '$2 > 100' "$calls" | wc -l); the five longest waits (ms in all, ms waited, call):"
  sort -k2,2rn "$calls" | awk 'NR <= 5 {print "  " $0}'
}

# drops NAME: what the running output NAME dropped and wrote, as the program counts them.
drops() { "$haldorctl" get "streamdrops:$1" 2>/dev/null || echo "?"; }

# report_file WHAT FILE SECONDS FPS: the pictures in FILE against its length and the seconds
# recorded.
report_file() {
  local pictures length
  pictures=$(pictures_of "$2")
  length=$(length_of "$2")
  echo "$1: ${3} s recorded, the file holds ${pictures} pictures over ${length} s ($4 a second" \
    "would be $(awk -v s="$length" -v f="$4" 'BEGIN {printf "%.0f", s * f}') for its length," \
    "$(awk -v s="$3" -v f="$4" 'BEGIN {printf "%.0f", s * f}') for the seconds recorded)"
}

# What one busy thread gets of a core here over three seconds: how much the other work on these
# cores leaves the program.
spare=$(python3 -c '
import os, time
begun, used = time.monotonic(), os.times()
while time.monotonic() - begun < 3:
    pass
now = os.times()
print("%.2f" % ((now.user + now.system - used.user - used.system) / (time.monotonic() - begun)))')
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)," \
  "allowed cores $(taskset -pc $$ | sed 's/.*: //'); one busy thread gets $spare of a core"

if wanted defaults; then
  start defaults
  share=$(idle_share "$idle_seconds")
  echo "defaults: start to \"running\" ${started} s; idle core share ${share}" \
    "(${idle_seconds} s); resident $(($(resident_kib "$pid") / 1024)) MiB"
  stop_program
fi

if wanted memory; then
  start show720 "p:sceneconfig=$show" p:resolution=1280,720 p:frametime=333333
  share=$(idle_share "$idle_seconds")
  alone=$(resident_kib "$pid")
  echo "sample show 720p30: start to \"running\" ${started} s; idle core share ${share}" \
    "(${idle_seconds} s); resident $((alone / 1024)) MiB"
  "$haldorctl" call startstream "$(channel first "$work/first.mp4" 1280 720 30)" >/dev/null
  sleep 5
  one=$(resident_kib "$pid")
  "$haldorctl" call startstream "$(channel second "$work/second.mp4" 1280 720 30)" >/dev/null
  sleep 5
  two=$(resident_kib "$pid")
  echo "sample show 720p30 recorded: resident with one recording $((one / 1024)) MiB" \
    "(+$(((one - alone) / 1024))), with two $((two / 1024)) MiB (+$(((two - one) / 1024)) for the second);" \
    "in huge pages $(($(huge_kib "$pid") / 1024)) MiB; dropped,written: first $(drops first)," \
    "second $(drops second)"
  "$haldorctl" call stopstream first >/dev/null
  "$haldorctl" call stopstream second >/dev/null
  stop_program
fi

if wanted 1080p60; then
  start show1080 "p:sceneconfig=$show" p:resolution=1920,1080 p:frametime=166666
  "$haldorctl" call startstream "$(channel record "$work/1080p60.mp4" 1920 1080 60)" >/dev/null
  recording_begun=$EPOCHREALTIME
  used=$(ticks "$pid")
  timed_calls "$seconds"
  counted=$(drops record)
  share=$(share_since "$used" "$seconds")
  "$haldorctl" call stopstream record >/dev/null
  recorded=$(awk -v a="$recording_begun" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.2f", b - a}')
  stop_program
  echo "1080p60 recording: the program used $share of a core; dropped,written $counted"
  report_file "1080p60 recording" "$work/1080p60.mp4" "$recorded" 60
  report_calls
fi

if wanted outputs; then
  module=/usr/lib/nginx/modules/ngx_rtmp_module.so
  if ! command -v nginx >/dev/null || [ ! -f "$module" ]; then
    echo "two recordings and a stream: needs nginx and its RTMP module (scripts/setup)" >&2
    exit 1
  fi
  rtmp=$work/rtmp
  mkdir -p "$rtmp"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat >"$rtmp/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
error_log $rtmp/error.log;
pid $rtmp/nginx.pid;
load_module $module;
events { worker_connections 16; }
rtmp { server { listen 127.0.0.1:$port;
  application live { live on; record all; record_path $rtmp; } } }
CONF
  nginx -p "$rtmp" -e "$rtmp/error.log" -c "$rtmp/nginx.conf" &
  server=$!
  for _ in $(seq 1 500); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.01
  done
  start outputs "p:sceneconfig=$show" p:resolution=1280,720 p:frametime=333333
  recording_begun=$EPOCHREALTIME
  "$haldorctl" call startstream "$(channel first "$work/first.mp4" 1280 720 30)" >/dev/null
  "$haldorctl" call startstream "$(channel second "$work/second.mp4" 1280 720 30)" >/dev/null
  "$haldorctl" call startstream "$(channel live "" 1280 720 30 "rtmp://127.0.0.1:$port/live")" >/dev/null
  used=$(ticks "$pid")
  timed_calls "$seconds"
  counted="first $(drops first), second $(drops second), stream $(drops live)"
  share=$(share_since "$used" "$seconds")
  for name in first second live; do "$haldorctl" call stopstream "$name" >/dev/null; done
  recorded=$(awk -v a="$recording_begun" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.2f", b - a}')
  stop_program
  stop_server
  echo "two 720p30 recordings and a 720p30 stream: the program used $share of a core;" \
    "dropped,written $counted"
  report_file "first recording" "$work/first.mp4" "$recorded" 30
  report_file "second recording" "$work/second.mp4" "$recorded" 30
  report_file "stream (as the server recorded it)" "$rtmp/live.flv" "$recorded" 30
  report_calls
fi
