#!/usr/bin/env python3
"""Every function of the program that runs a nested loop is in docs/nested-loops.md.

A box, a dialog, a pump or a progress loop runs other messages under the code that started it,
and that code must read again what it holds (docs/architecture.md, "Threads, loops and
failures"). The list says, for each such function, what it reads again; this check fails when a
function starts a loop without a row there, or a row names a function that no longer does.

Usage: nested_loops_test.py <source root> [--print]   (--print writes the rows found)
"""

import pathlib
import re
import sys

FOLDERS = ["app", "comm", "data", "frame", "grid", "services", "views", "widgets",
           "platform/graph"]

# Calls that run a loop of their own before they return.
LOOP = re.compile(
    r"\bDoModal\(\)|\bAfxMessageBox\(|\bMessageBox\(|\bAfxPumpPendingMessages\(|"
    r"\bRunModalLoop\(|\bexec\(\)|\bDoPromptFileName\(|\bDoPrintDialog\(|\bPumpMessage\(\)|"
    r"->OnIdle\(|\b(?:File|Color|Folder|Font|Print)Dialog\(|\bGraphPrint\(")
# A function definition starts at the left margin: "Type Class::Name(" or "Name(".
DEFINITION = re.compile(
    r"^(?:[A-Za-z_][\w:<>*&, ]*\s+)?(?P<name>[A-Za-z_]\w*::~?[A-Za-z_]\w*|[A-Za-z_]\w*)\s*\(")
ROW = re.compile(r"^\| `(?P<file>[^`]+)` \| `(?P<name>[^`]+)` \|")


def functions_with_loops(root):
    found = {}
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*.cpp")):
            current = None
            for line in path.read_text(errors="replace").splitlines():
                starts = line[:1]
                if (starts and not starts.isspace() and starts not in "#/{}" and "(" in line
                        and not line.rstrip().endswith(";")):
                    match = DEFINITION.match(line)
                    if match:
                        current = match.group("name")
                        continue
                code = line.split("//", 1)[0]
                if current is None or not LOOP.search(code):
                    continue
                kinds = found.setdefault((str(path.relative_to(root)), current), set())
                for kind in LOOP.findall(code):
                    kinds.add(kind.strip("(:>-").replace("()", ""))
    return found


def listed_rows(doc):
    rows = set()
    for line in doc.read_text().splitlines():
        match = ROW.match(line)
        if match:
            rows.add((match.group("file"), match.group("name")))
    return rows


def main():
    root = pathlib.Path(sys.argv[1])
    found = functions_with_loops(root)
    if "--print" in sys.argv:
        for (file, name), kinds in sorted(found.items()):
            print(f"| `{file}` | `{name}` | {', '.join(sorted(kinds))} | |")
        return 0
    listed = listed_rows(root / "docs" / "nested-loops.md")
    missing = sorted(set(found) - listed)
    stale = sorted(listed - set(found))
    for file, name in missing:
        print(f"runs a nested loop but is not in docs/nested-loops.md: {file} {name}")
    for file, name in stale:
        print(f"listed in docs/nested-loops.md but runs no loop there: {file} {name}")
    return 1 if missing or stale else 0


if __name__ == "__main__":
    sys.exit(main())
