#!/usr/bin/env python3
"""grid_bench_arguments_test.py GRID_BENCH

A word grid_bench does not know prints the usage line and exits 2 without running a figure;
--help prints it and exits 0. Either way at once: a whole run takes minutes, so a run that is
still going after the time-out started the figures.
"""
import os
import subprocess
import sys

BENCH = sys.argv[1]
CASES = [
    # (words, exit status, stream that holds the usage line)
    (["--help"], 0, "stdout"),
    (["--no-such-figure"], 2, "stderr"),
    (["help"], 2, "stderr"),
    (["--sort", "--fit"], 2, "stderr"),
    (["--controls-page-step", "no-such-kind"], 2, "stderr"),
]

failed = 0
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
for words, status, stream in CASES:
    problems = []
    try:
        done = subprocess.run([BENCH, *words], capture_output=True, text=True, timeout=60,
                              env=env)
    except subprocess.TimeoutExpired:
        problems.append("still running after 60 s")
    else:
        text = getattr(done, stream)
        if done.returncode != status:
            problems.append(f"exit {done.returncode}, expected {status}")
        if "usage: " not in text or "--controls-page-step" not in text:
            problems.append(f"no usage line on {stream}: {text!r}")
        if "Grid benchmark:" in done.stdout:
            problems.append("the figures started")
    for problem in problems:
        print(f"{words}: {problem}")
    failed += 1 if problems else 0

print(f"{len(CASES) - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
