#!/usr/bin/env python3
"""run_targets_test.py SOURCE_DIR BUILD_DIR

Fails when the targets `make run` builds (the Makefile's print-run-targets) reach a file built
under tests/, bench/ or fuzz/, or miss the program or the help file it opens beside itself. Reads
Ninja's graph of those targets, built or not, so it holds in a built tree too ("-t inputs" skips
what phony targets name, such as the help file).
"""
import re
import subprocess
import sys

source_dir, build_dir = sys.argv[1], sys.argv[2]
targets = subprocess.run(["make", "-s", "-C", source_dir, "print-run-targets"],
                         check=True, capture_output=True, text=True).stdout.split()
graph = subprocess.run(["ninja", "-C", build_dir, "-t", "graph", *targets],
                       check=True, capture_output=True, text=True).stdout
# File nodes are '"0x..." [label="path"]'; rules carry a shape as well.
files = set(re.findall(r'^"0x[0-9a-f]+" \[label="([^"]+)"\]$', graph, re.MULTILINE))
# Files the build makes are named relative to the build folder; sources are absolute.
outside = sorted(f for f in files if f.split("/", 1)[0] in ("tests", "bench", "fuzz"))
missing = [f for f in ("app/torvellan", "app/Torvellan Help Topics.pdf") if f not in files]
for f in outside:
    print(f"make run ({' '.join(targets)}) builds {f}")
for f in missing:
    print(f"make run ({' '.join(targets)}) does not build {f}")
sys.exit(1 if outside or missing else 0)
