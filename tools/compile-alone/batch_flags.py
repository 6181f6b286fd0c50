#!/usr/bin/env python3
"""Writes the response files that hold the flags each target's batches compile with.

The unity build compiles a library's sources in batches (CMakeFiles/<target>.dir/Unity/
unity_<n>_cxx.cxx, which includes them), so compile_commands.json names the batches, not the
sources. The check that each source compiles alone (CMakeLists.txt beside this file) gives the
compiler a source and its response file. A source CMake compiles on its own (one with flags of
its own) compiles alone in the build, and the first source of a batch compiles there with
nothing before it: neither is checked again.

Usage: batch_flags.py <compile_commands.json> <build dir> <listing>
The listing holds "<source>\t<response file>" lines, one per source to check, the response file
being its target's: every source of a batch but its first must be listed, and nothing else. A
list out of step with the batches CMake wrote fails here rather than leaving sources unchecked.
A response file is rewritten only when its text changes, so the sources' checks rerun only then.
"""
import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^#include "(.+)"$')
SPECIAL = re.compile(r'([\s"\'\\])')


def flags_of(entry, source):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args[1:]:    # the compiler itself is the custom command's
        if skip:
            skip = False
        elif arg in ("-o", "-MT", "-MF", "-MQ"):
            skip = True
        elif arg in ("-c", "-MD", "-MMD") or arg == source:
            pass
        else:
            out.append(arg)
    return out


def main():
    commands_path, build_dir, listing = sys.argv[1:4]
    wanted = {}
    with open(listing, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                source, response = line.rstrip("\n").split("\t")
                wanted[source] = response

    flags = {}
    unlisted = []
    misplaced = []
    with open(commands_path, encoding="utf-8") as f:
        entries = json.load(f)
    for entry in entries:
        if os.path.realpath(entry["directory"]) != os.path.realpath(build_dir):
            sys.exit(f"{entry['file']}: compiled in {entry['directory']}, not {build_dir}")
        path = entry["file"]
        if "/Unity/unity_" in path:
            with open(path, encoding="utf-8") as unity:
                members = [m.group(1) for m in map(INCLUDE.match, unity.read().splitlines()) if m]
            if members and members[0] in wanted:
                misplaced.append(members[0])
            for member in members[1:]:
                if member not in wanted:
                    unlisted.append(member)
                flags[member] = flags_of(entry, path)

    errors = [f"{s}: compiled in a batch after others but not checked alone" for s in unlisted]
    errors += [f"{s}: listed but first of its batch" for s in misplaced]
    errors += [f"{s}: listed but not compiled in a batch" for s in wanted
               if s not in flags and s not in misplaced]
    texts = {}
    for source, response in wanted.items():
        if source in flags:
            text = "\n".join(SPECIAL.sub(r"\\\1", a) for a in flags[source]) + "\n"
            if texts.setdefault(response, text) != text:
                errors.append(f"{source}: compiled with flags other than its target's")
    if errors:
        sys.exit("\n".join(sorted(errors)))

    for response, text in texts.items():
        try:
            with open(response, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except FileNotFoundError:
            os.makedirs(os.path.dirname(response), exist_ok=True)
        with open(response + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(response + ".tmp", response)


if __name__ == "__main__":
    main()
