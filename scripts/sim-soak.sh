#!/usr/bin/env bash
# Plays seeded random moves through the simulator on every shipped level, so that a sanitizer
# build meets the board's whole turn cycle: swaps (most refused, some matching), taps, tools,
# idle time, board dumps.
#   scripts/sim-soak.sh BUILD_DIR [MOVES_PER_LEVEL] [SEED]
# Exit status 1 when a run does not end cleanly (a sanitizer report ends it with an error).
set -uo pipefail
build=${1:?build folder}
moves=${2:-2000}
seed=${3:-12}
root=$(cd "$(dirname "$0")/.." && pwd)
sim="$build/tools/tivra-sim"
[ -x "$sim" ] || { echo "sim-soak: no $sim"; exit 1; }
count=$(sed -n 's/.*"checksum"[^0-9]*\([0-9][0-9]*\).*/\1/p' "$root/assets/configMaps/PackageHeader.json" | head -n 1)
[ -n "$count" ] || { echo "sim-soak: no level count in the package header"; exit 1; }

# The commands of one run, from a seed: mostly swaps, each followed by settle.
commands() {
    awk -v seed="$1" -v moves="$moves" 'BEGIN {
        srand(seed)
        split("up down left right", dirs, " ")
        for (i = 1; i <= moves; ++i) {
            r = rand()
            x = int(rand() * 9); y = int(rand() * 9)
            if (r < 0.80) print "swap " x " " y " " dirs[1 + int(rand() * 4)]
            else if (r < 0.90) print "tap " x " " y
            else if (r < 0.95) { print "tool " int(rand() * 5); print "tap " x " " y }
            else print "run 0." int(rand() * 9 + 1)
            print "settle"
            if (i % 50 == 0) print "board"
        }
        print "quit"
    }'
}

failed=0
total=0
cd "$root"
for level in $(seq 1 "$count"); do
    run_seed=$((seed * 1000 + level))
    if ! commands "$run_seed" | "$sim" --level-number "$level" --seed "$run_seed" > "$build/sim-soak-$level.jsonl" 2> "$build/sim-soak-$level.log"; then
        echo "sim-soak: level $level (seed $run_seed) did not end cleanly:"
        tail -n 30 "$build/sim-soak-$level.log"
        failed=1
    fi
    total=$((total + moves))
done
echo "sim-soak: $total moves on $count levels"
exit $failed
