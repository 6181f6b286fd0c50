#!/usr/bin/env python3
"""What a data analyst would write instead of the program: the same analyses of a ".log" file
with numpy, each step timed (a warm-up, then repetitions; min and median in nanoseconds).

Usage: baseline.py REPETITIONS ZONE_OFFSET_SECONDS NAME=FILE...   (prints JSON on stdout)
"""
import json
import sys
import time

import numpy as np

HEADER = 122
EXTENSION = 70
RECORD = np.dtype([("time", "<i4"), ("state", "u1"), ("spare", "u1")])
BUCKET_MINUTES = {6: 1, 0: 5, 4: 60, 5: 1440}    # the views' bucket codes


def load(path):
    raw = open(path, "rb").read()
    count = int(np.frombuffer(raw, "<u2", 1, 70)[0])
    version = int(np.frombuffer(raw, "<i2", 1, 76)[0])
    start = HEADER + (EXTENSION if version > 100 else 0)
    kw = float(np.frombuffer(raw, "<f4", 1, HEADER + 14)[0]) if version > 100 else 0.0
    records = np.frombuffer(raw, RECORD, count, start)
    return records["time"].astype(np.int64), records["state"], kw


def check(times, states):
    valid = np.isin(states, (0x00, 0x01, 0x80, 0x81))
    on = states >= 0x80
    transition = (states & 0x01) == 0
    ordered = np.diff(times[1:]) >= 0
    alternates = ~transition[1:] | (on[1:] != on[:-1])
    return bool(valid.all() and ordered.all() and alternates.all())


def series(times, states, kw, offset, seconds):
    local = times - offset
    on = (states >= 0x80).astype(np.int64)
    on_before = np.concatenate(([0], np.cumsum(np.diff(local) * on[:-1])))
    first = -(-local[0] // seconds) * seconds
    last = local[-1] // seconds * seconds
    edges = np.arange(first, last + 1, seconds)
    at = np.searchsorted(local, edges, side="right") - 1
    on_at_edges = on_before[at] + (edges - local[at]) * on[at]
    on_seconds = np.diff(on_at_edges)
    return edges[:-1], on_seconds, on_seconds * (kw / 3600.0)


def profile(times, states, kw, offset, weekly):
    starts, on_seconds, _ = series(times, states, kw, offset, 3600)
    day = starts // 86400
    hour = (starts - day * 86400) // 3600
    index = hour
    if weekly:
        monday_first = (day + 3) % 7    # 1970-01-01 was a Thursday
        index = monday_first * 24 + hour
    size = 168 if weekly else 24
    on = np.bincount(index, weights=on_seconds, minlength=size)
    total = np.bincount(index, minlength=size) * 3600.0
    return on / total


def timed(repetitions, step):
    step()
    runs = []
    for _ in range(repetitions):
        begin = time.perf_counter_ns()
        step()
        runs.append(time.perf_counter_ns() - begin)
    runs.sort()
    return {"min": runs[0], "median": runs[len(runs) // 2]}


def measure(path, repetitions, offset):
    times, states, kw = load(path)
    if not check(times, states):
        raise SystemExit(f"{path}: the records do not pass the check")
    figures = {}

    def load_and_check():
        t, s, _ = load(path)
        check(t, s)

    figures["load"] = timed(repetitions, load_and_check)
    for code, minutes in BUCKET_MINUTES.items():
        figures[f"series{code}"] = timed(
            repetitions, lambda m=minutes: series(times, states, kw, offset, m * 60))
    figures["daily"] = timed(repetitions, lambda: profile(times, states, kw, offset, False))
    figures["weekly"] = timed(repetitions, lambda: profile(times, states, kw, offset, True))
    return figures


def main():
    repetitions = int(sys.argv[1])
    offset = int(sys.argv[2])
    result = {}
    for argument in sys.argv[3:]:
        name, path = argument.split("=", 1)
        result[name] = measure(path, repetitions, offset)
    json.dump(result, sys.stdout)
    print()


if __name__ == "__main__":
    main()
