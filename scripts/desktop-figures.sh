#!/usr/bin/env bash
# The desktop front end's figures in the window, under Xvfb and Mesa's software rasteriser, the
# game held to two cores. Each run prints `tivra --stats` (CPU time of the whole process, every
# thread, from its first frame; see docs/desktop-figures.md) and the phases read from its
# per-second CPU timeline. Runs are repeated: the machine may be busy, and CPU time, not wall
# time, is what counts.
#
#   scripts/desktop-figures.sh [BUILD] [REPEATS]
set -euo pipefail
build=${1:-build}
repeats=${2:-3}
tivra="$build/desktop/tivra"
cores=${TIVRA_CORES:-0,1}

# Mean of the timeline's seconds FROM..TO (inclusive, counted from the first frame).
phase() {
  local json=$1 from=$2 to=$3
  sed 's/.*"cpu_timeline":\[\([^]]*\)\].*/\1/' <<<"$json" |
    awk -v from="$from" -v to="$to" -F, '{ n = 0; s = 0; for (i = from + 1; i <= to + 1 && i <= NF; ++i) { s += $i; ++n }
                                          if (n) printf "%.1f", s / n; else printf "-" }'
}

field() { sed "s/.*\"$2\":\([^,}]*\).*/\1/" <<<"$1"; }

run() {
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1400x24" \
    taskset -c "$cores" "$tivra" "$@" --stats 2>/dev/null | tail -n 1
}

for ((r = 1; r <= repeats; ++r)); do
  echo "== run $r of $repeats"
  for level in 1 10; do
    json=$(run --level "$level" --run-for 20 --autoplay)
    echo "pieces moving, level $level: $(field "$json" moving_fps) fps, $(field "$json" late_frames) late," \
         "$(field "$json" cpu_ms_per_frame) ms CPU per frame, $(field "$json" cpu_percent) % of a core"
  done
  json=$(run --level 1 --run-for 20)
  echo "level 1 untouched: nothing animating (s 1-4) $(phase "$json" 1 4) %," \
       "the hint pulsing (s 7-18) $(phase "$json" 7 18) %, resting $(field "$json" resting_cpu_percent) %"
  for level in 9 10; do
    json=$(run --level "$level" --run-for 20)
    echo "level $level untouched: idle loops (s 1-4) $(phase "$json" 1 4) %," \
         "idle loops and the hint (s 7-18) $(phase "$json" 7 18) %"
  done
done
