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
# The player's data of these runs stays out of the user's own folder.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# Mean of the timeline's seconds FROM..TO (inclusive, counted from the first frame).
phase() {
  local json=$1 from=$2 to=$3
  sed 's/.*"cpu_timeline":\[\([^]]*\)\].*/\1/' <<<"$json" |
    awk -v from="$from" -v to="$to" -F, '{ n = 0; s = 0; for (i = from + 1; i <= to + 1 && i <= NF; ++i) { s += $i; ++n }
                                          if (n) printf "%.1f", s / n; else printf "-" }'
}

field() { sed "s/.*\"$2\":\([^,}]*\).*/\1/" <<<"$1"; }

run() {
  rm -rf "$data"/* && TIVRA_WRITABLE_PATH="$data/" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1400x24" \
    taskset -c "$cores" "$tivra" "$@" --stats 2>/dev/null | tail -n 1
}

for ((r = 1; r <= repeats; ++r)); do
  echo "== run $r of $repeats"
  # The game screen as a player has it, then the board alone (--board-only: no panels, no cat).
  for screen in "" --board-only; do
    what=${screen:+the board alone}
    what=${what:-the game screen}
    for level in 1 10; do
      json=$(run --level "$level" $screen --run-for 20 --autoplay)
      echo "$what, pieces moving, level $level: $(field "$json" moving_fps) fps, $(field "$json" late_frames) late," \
           "$(field "$json" cpu_ms_per_frame) ms CPU per frame, $(field "$json" cpu_percent) % of a core," \
           "$(field "$json" rss_anon_mb_peak) MB anonymous memory at most"
    done
    # Untouched, as for a player who has seen the level's lesson (a lesson shown holds the hint
    # back). On the game screen the cat idles from the start and falls asleep after 20 s.
    json=$(run --level 1 $screen --no-lessons --run-for 32)
    echo "$what, level 1 untouched: seconds 3-4 $(phase "$json" 3 4) % (no hint yet)," \
         "the hint pulsing (s 7-18) $(phase "$json" 7 18) %, and the cat asleep (s 24-30) $(phase "$json" 24 30) %," \
         "resting $(field "$json" resting_cpu_percent) %"
    for level in 9 10; do
      json=$(run --level "$level" $screen --no-lessons --run-for 20)
      echo "$what, level $level untouched: idle loops (s 5-6) $(phase "$json" 5 6) %," \
           "idle loops and the hint (s 7-18) $(phase "$json" 7 18) %"
    done
  done
  # The level map at rest: its animations rest 8 s after the last input.
  json=$(run --input tap:320,310@1.5 --run-for 18)
  echo "the level map, nothing animating (s 11-16): $(phase "$json" 11 16) %"
  json=$(run --input tap:320,310@1.5 --autoscroll --run-for 14)
  echo "the level map scrolling: $(field "$json" moving_fps) fps, $(field "$json" late_frames) late," \
       "$(field "$json" cpu_ms_per_frame) ms CPU per frame"
done
