#!/usr/bin/env bash
# Runs test programs whole under valgrind's memcheck, one after the other, each cut into gtest
# shards that run side by side (memcheck runs a process on one core). Every shard's report goes
# to <build>/valgrind/<program>.<shard>.log; the run fails when a shard reports an error or a
# failed test, and prints each log's error summary and how long the shard took.
#
#   tools/valgrind-tests.sh <build folder> <shards per program> <test program>...
#
# A program is a path under the build folder, e.g. tests/frame/frame_tests.
set -uo pipefail

build=$1
shards=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
logs="$build/valgrind"
mkdir -p "$logs"
rm -f "$logs"/*.log

# Suppressions name only system and Qt libraries (see the file); --error-exitcode makes an
# error fail a shard whose tests all passed. A block lost for good at exit counts as an error;
# blocks still reachable then (Qt's and the system's caches) do not.
valgrind_args=(
    --tool=memcheck --error-exitcode=99 --num-callers=40
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite
    --suppressions="$here/tests/sanitizers/valgrind.supp"
    --track-origins="${TORVELLAN_VALGRIND_ORIGINS:-no}"
)

run_shard() {
    local program=$1 index=$2 name log start status
    name=$(basename "$program")
    log="$logs/$name.$index.log"
    start=$(date +%s)
    # QRegularExpression's compiled matching code is made at run time, where memcheck cannot
    # follow what it initialised; Qt then matches by interpretation.
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$index QT_QPA_PLATFORM=offscreen \
        QT_ENABLE_REGEXP_JIT=0 valgrind "${valgrind_args[@]}" --log-file="$log.vg" \
        "$build/$program" >"$log" 2>&1
    status=$?
    cat "$log.vg" >>"$log" && rm -f "$log.vg"
    echo "$name shard $index/$shards: exit $status, $(( $(date +%s) - start )) s," \
         "$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -1) errors"
    return $status
}

failed=0
for program in "$@"; do
    [[ -x "$build/$program" ]] || { echo "No test program $build/$program" >&2; exit 2; }
    pids=()
    for (( i = 0; i < shards; i++ )); do
        run_shard "$program" "$i" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
done
if (( failed )); then
    echo "valgrind: errors or failed tests; the logs are in $logs" >&2
    grep -l -e 'ERROR SUMMARY: [1-9]' -e '^\[  FAILED  \]' "$logs"/*.log >&2
fi
exit $failed
