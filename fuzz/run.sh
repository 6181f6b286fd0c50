#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD for SECONDS each (one target when NAME is given) over
# their kept inputs; new inputs go to BUILD/fuzz-corpus/<name>/, failing ones to
# BUILD/fuzz-findings/<name>/. Prints executions, coverage (edges), corpus size, the slowest
# input's seconds and findings per target; exits 1 when a target found something.
# Usage: fuzz/run.sh BUILD SECONDS [NAME]
set -uo pipefail

build=$1
seconds=$2
only=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
status=0
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
# The address checker's allocator hands freed memory back to the system every few seconds,
# one madvise per free stretch; on a busy machine that alone passed the time-out on inputs
# that take milliseconds. Kept, the memory is used again; the checks are the same.
export ASAN_OPTIONS="allocator_release_to_os_interval_ms=-1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# One input's time-out, in seconds of wall time. A machine loaded 20 deep on 8 cores gives a
# target a third of a core or less, and the checked build runs several times slower than the
# normal one, so 1 second stopped targets on inputs that take 0.4 s alone. 5 seconds still
# ends a hang, and any input that takes 2 s alone (a quadratic walk over a 16 KiB input does);
# the slowest column shows the inputs below that, for a look before they grow into one.
timeout=5

printf '%-16s %12s %8s %8s %8s %s\n' target executions edges corpus slowest findings
while read -r name maxlen; do
    [[ -z "$name" || ( -n "$only" && "$name" != "$only" ) ]] && continue
    work="$build/fuzz-corpus/$name"
    findings="$build/fuzz-findings/$name"
    mkdir -p "$work" "$findings" "$here/corpus/$name" "$here/crashes/$name"
    dict=()
    [[ -f "$here/dict/$name.dict" ]] && dict=(-dict="$here/dict/$name.dict")
    log="$build/fuzz-$name.log"
    before=$(ls "$findings" | wc -l)
    # Leaks, timeouts and allocations over the limit count as findings.
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$maxlen" \
        -rss_limit_mb=2048 -malloc_limit_mb=64 -timeout="$timeout" -print_final_stats=1 \
        -artifact_prefix="$findings/" "${dict[@]}" \
        "$work" "$here/corpus/$name" "$here/crashes/$name" >"$log" 2>&1
    result=$?
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    slowest=$(sed -n 's/^stat::slowest_unit_time_sec: *//p' "$log" | tail -1)
    after=$(ls "$findings" | wc -l)
    found=$((after - before))
    if [[ $result -ne 0 && $found -eq 0 ]]; then
        found="stopped($result)"
    fi
    printf '%-16s %12s %8s %8s %7ss %s\n' "$name" "${execs:-?}" "${edges:-?}" "${corpus:-?}" \
        "${slowest:-?}" "$found"
    if [[ $result -ne 0 ]]; then
        status=1
        echo "  see $log and $findings/" >&2
    fi
done <"$build/fuzz/targets.txt"
exit $status
