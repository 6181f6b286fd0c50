#!/usr/bin/env python3
"""Every function that runs a nested loop is in docs/nested-loops.md (the grid's in
docs/nested-loops-grid.md).

A box, a dialog, a popup menu, a pump or a progress loop runs other messages under the code
that started it, and that code must read again what it holds (docs/architecture.md, "Threads,
loops and failures"). So must every caller up the chain. The list says, for each function that
runs a loop itself or through a callee, what it reads again; this check fails when such a
function has no row there, when a row names one that no longer runs a loop, or when a row's
loops (the third column) are not the function's.

Usage: nested_loops_test.py <source root> [--print [<list>]]
  --print writes the tables as they should be (or the one named, e.g.
  docs/nested-loops.md): the rows found, with the last
  column of the rows already listed kept and an empty one for the new rows.
"""

import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import nested_loops  # noqa: E402

# The program and the grid library: their functions are listed.
FOLDERS = ["app", "comm", "data", "frame", "grid", "services", "views", "widgets",
           "platform/graph"]
# The framework: its classes and declarations tell the types of calls, its functions are not
# walked (nested_loops.PRIMITIVES names those that run a loop).
FRAMEWORK = ["platform/ui", "platform/core", "platform/win32"]

ROW = re.compile(r"^\| `(?P<file>[^`]+)` \| `(?P<name>[^`]+)` \| (?P<loops>[^|]*) \|"
                 r"(?P<reads>.*)\|\s*$")
# The grid library's rows have a list of their own.
LISTS = [("docs/nested-loops-grid.md", lambda file: file.startswith("grid/")),
         ("docs/nested-loops.md", lambda file: not file.startswith("grid/"))]


def list_of(file):
    return next(doc for doc, holds in LISTS if holds(file))


def sources(root, folders, suffixes=(".cpp", ".h")):
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in suffixes:
                yield path


def find(root):
    """{(file, function): loops text} of every function that runs a loop."""
    program = nested_loops.Program()
    for path in sources(root, FRAMEWORK, (".h",)):
        program.parse(str(path.relative_to(root)), path.read_text(errors="replace"),
                      walk=False)
    for path in sources(root, FOLDERS):
        program.parse(str(path.relative_to(root)), path.read_text(errors="replace"))
    found = {}
    for fn, (kinds, via) in nested_loops.Graph(program).walk().items():
        key = (fn.path, fn.name)
        if key in found:                      # overloads share a row
            kinds = kinds | found[key][0]
            via = sorted(set(via) | set(found[key][1]))
        found[key] = (kinds, [v for v in via if v != fn.name])
    return {key: loops_text(kinds, via) for key, (kinds, via) in found.items()}


def unnamed_framework_loops(root):
    """{name: [framework function]} of the framework's functions that start a loop themselves
    and that the program calls by a name nested_loops does not know: each must be a primitive
    (or a callback) for the walk to see the loop."""
    program = nested_loops.Program()
    for path in sources(root, FRAMEWORK, (".h",)):
        program.parse(str(path.relative_to(root)), path.read_text(errors="replace"),
                      walk=False)
    for path in sources(root, FRAMEWORK, (".cpp",)):
        program.parse(str(path.relative_to(root)), path.read_text(errors="replace"))
    framework = list(program.functions)
    for path in sources(root, FOLDERS):
        program.parse(str(path.relative_to(root)), path.read_text(errors="replace"))
    graph = nested_loops.Graph(program)
    known = set(nested_loops.PRIMITIVES) | set(nested_loops.CALLBACKS) | \
        nested_loops.NOT_PRIMITIVES
    starts = {}
    for fn in framework:
        if any(graph.framework(fn, call)[0] for call in fn.calls):
            starts.setdefault(fn.name.rsplit("::", 1)[-1], []).append(fn.name)
    unnamed = {}
    for fn in program.functions[len(framework):]:
        for call in fn.calls:
            name = call.name.rsplit("::", 1)[-1]
            if name in starts and name not in known:
                unnamed[name] = starts[name]
    return unnamed


def loops_text(kinds, via):
    """'AfxMessageBox, DoModal; via `A::f`, `g`': what it starts, then the callees (of the
    program) through which it runs one."""
    text = ", ".join(sorted(kinds))
    if via:
        names = ", ".join(f"`{v}`" for v in via)
        text = f"{text}; via {names}" if text else f"via {names}"
    return text


def listed_rows(root):
    """{(file, function): (loops, reads again, list)} of every row of both lists."""
    rows = {}
    for doc, _ in LISTS:
        path = root / doc
        if not path.exists():
            continue
        for line in path.read_text().splitlines():
            match = ROW.match(line)
            if match:
                rows[(match.group("file"), match.group("name"))] = (
                    match.group("loops").strip(), match.group("reads").strip(), doc)
    return rows


def row(file, name, loops, reads):
    return f"| `{file}` | `{name}` | {loops} | {reads} |"


def main():
    root = pathlib.Path(sys.argv[1])
    found = find(root)
    listed = listed_rows(root)
    if "--print" in sys.argv:
        wanted = sys.argv[sys.argv.index("--print") + 1:]
        for doc, holds in LISTS:
            if wanted and doc not in wanted:
                continue
            if not wanted:
                print(f"{doc}:")
            for key, loops in sorted(found.items()):
                if holds(key[0]):
                    print(row(*key, loops, listed.get(key, ("", ""))[1]))
        return 0
    failed = False
    for name, defined in sorted(unnamed_framework_loops(root).items()):
        print(f"the program calls {name}, which starts a loop ({', '.join(sorted(defined))}), "
              "but nested_loops.PRIMITIVES does not name it")
        failed = True
    for key in sorted(set(found) - set(listed)):
        print(f"runs a nested loop but is not in {list_of(key[0])}: "
              f"{row(*key, found[key], '')}")
        failed = True
    for key in sorted(set(listed) - set(found)):
        print(f"listed in {listed[key][2]} but runs no loop there: {key[0]} {key[1]}")
        failed = True
    for key in sorted(set(listed) & set(found)):
        loops, reads, doc = listed[key]
        if doc != list_of(key[0]):
            print(f"listed in {doc}, belongs in {list_of(key[0])}: {key[0]} {key[1]}")
            failed = True
        if loops != found[key]:
            print(f"runs other loops than {doc} says: {key[0]} {key[1]}: "
                  f"{found[key]} (listed: {loops})")
            failed = True
        elif not reads:
            print(f"has no word on what it reads again: {key[0]} {key[1]}")
            failed = True
    if failed:
        print("`nested_loops_test.py <root> --print` writes both tables as they should be.")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
