#!/usr/bin/env bash
# Tries the program without a logger: starts the logger simulator on a pseudo-terminal (options
# from SIM_ARGS, such as SIM_ARGS="--records 500 --paced"), prints the path it serves, and runs
# the program with that path in TORVELLAN_SIMULATED_PORT, so the port list offers it after the
# PC's real ports (pick serial and that port in PC Setup). The simulator is stopped by its
# process id when the program ends, or when it reports no path within 10 seconds.
#
#   tools/run-sim.sh [build folder]
set -u

build=${1:-build}
sim="$build/tools/logger-sim/logger-sim"
program="$build/app/torvellan"
for file in "$sim" "$program"; do
    if [ ! -x "$file" ]; then
        echo "run-sim: $file is missing; build first (make build)" >&2
        exit 1
    fi
done

fifo=$(mktemp -u "${TMPDIR:-/tmp}/torvellan-sim.XXXXXX")
mkfifo -m 600 "$fifo" || exit 1
sim_pid=
stop_sim() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
        sim_pid=
    fi
    rm -f "$fifo"
}
trap stop_sim EXIT
trap 'exit 130' INT TERM

# SIM_ARGS is split into words on purpose: it holds the simulator's options.
# shellcheck disable=SC2086
"$sim" ${SIM_ARGS:-} >"$fifo" &
sim_pid=$!
exec 3<>"$fifo"    # read and write, so the open never waits for the simulator
path=
if ! read -r -t 10 -u 3 path || [ -z "$path" ]; then
    echo "run-sim: the simulator reported no port within 10 s" >&2
    exit 1
fi
exec 3<&-
echo "$path"

TORVELLAN_SIMULATED_PORT="$path" "$program"
status=$?
stop_sim
exit $status
