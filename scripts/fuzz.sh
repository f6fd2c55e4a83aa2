#!/usr/bin/env bash
# Runs every libFuzzer target of a `make fuzz` build for a while from its seed corpus.
#   scripts/fuzz.sh BUILD_DIR SECONDS [NAME...]
# New inputs go to BUILD_DIR/fuzz-corpus/NAME (the seed corpus in tests/fuzz/corpus/ is only
# read); a crash, a leak or a time-out is kept in BUILD_DIR/crashes/NAME/. Exit status 1 when
# any target found something.
set -uo pipefail
build=${1:?build folder}
seconds=${2:-30}
shift 2 || true
root=$(cd "$(dirname "$0")/.." && pwd)
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for exe in "$build"/tests/fuzz/fuzz_*; do names+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi
failed=()
for name in "${names[@]}"; do
    exe="$build/tests/fuzz/fuzz_$name"
    [ -x "$exe" ] || { echo "no target $exe"; failed+=("$name"); continue; }
    mkdir -p "$build/fuzz-corpus/$name" "$build/crashes/$name"
    echo "== fuzz_$name for ${seconds}s"
    if ! TIVRA_LOG_LEVEL=silent "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
            -artifact_prefix="$build/crashes/$name/" -print_final_stats=1 \
            "$build/fuzz-corpus/$name" "$root/tests/fuzz/corpus/$name" > "$build/crashes/$name.log" 2>&1; then
        failed+=("$name")
        tail -n 30 "$build/crashes/$name.log"
    else
        grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/crashes/$name.log" | tr '\n' ' '
        echo
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found something in: ${failed[*]} (inputs in $build/crashes/)"
    exit 1
fi
echo "fuzzing found nothing"
