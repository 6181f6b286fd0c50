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

failures = []
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
for words, status, stream in CASES:
    try:
        done = subprocess.run([BENCH, *words], capture_output=True, text=True, timeout=60,
                              env=env)
    except subprocess.TimeoutExpired:
        failures.append(f"{words}: still running after 60 s")
        continue
    text = getattr(done, stream)
    if done.returncode != status:
        failures.append(f"{words}: exit {done.returncode}, expected {status}")
    if "usage: " not in text or "--controls-page-step" not in text:
        failures.append(f"{words}: no usage line on {stream}: {text!r}")
    if "Grid benchmark:" in done.stdout:
        failures.append(f"{words}: the figures started")

for failure in failures:
    print(failure)
print(f"{len(CASES) - len({f.split(':')[0] for f in failures})} passed, "
      f"{len({f.split(':')[0] for f in failures})} failed")
sys.exit(1 if failures else 0)
