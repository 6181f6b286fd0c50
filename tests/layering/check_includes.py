#!/usr/bin/env python3
"""Fails when a library's file includes a header of a library it does not link.

Reads the libraries, their sources and their links as the build system wrote them
(libraries.txt), then every project include ("folder/File.h") of every source. A header
belongs to the library that lists it, else to the library whose sources share its folder.
A library may include its own headers and those of every library it links, directly or
through another: anything else is an include from above it in the link order.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_libraries(path):
    libraries = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            kind, _, value = line.rstrip("\n").partition(" ")
            if kind == "library":
                current = libraries.setdefault(value, {"sources": [], "links": []})
            elif kind == "folder":
                current["folder"] = value
            elif kind == "source" and "$<" not in value:
                current["sources"].append(value)
            elif kind == "link":
                current["links"].append(value)
    return libraries


def main(root, table):
    libraries = read_libraries(table)
    owner_of_file = {}
    owners_of_folder = {}
    for name, lib in libraries.items():
        files = []
        for source in lib["sources"]:
            full = source if os.path.isabs(source) else os.path.join(root, lib["folder"], source)
            rel = os.path.relpath(os.path.normpath(full), root)
            files.append(rel)
            owner_of_file[rel] = name
            owners_of_folder.setdefault(os.path.dirname(rel), set()).add(name)
        lib["files"] = files

    def below(name, seen=None):
        seen = set() if seen is None else seen
        for link in libraries.get(name, {}).get("links", []):
            if link in libraries and link not in seen:
                seen.add(link)
                below(link, seen)
        return seen

    faults = []
    for name, lib in sorted(libraries.items()):
        allowed = below(name) | {name}
        for rel in lib["files"]:
            path = os.path.join(root, rel)
            if not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    header = os.path.normpath(m.group(1))
                    owner = owner_of_file.get(header)
                    if owner is None:
                        folder_owners = owners_of_folder.get(os.path.dirname(header), set())
                        owner = next(iter(folder_owners)) if len(folder_owners) == 1 else None
                    if owner is not None and owner not in allowed:
                        faults.append(f"{rel}:{number}: {name} includes {m.group(1)} "
                                      f"of {owner}, which it does not link")
    for fault in faults:
        print(fault)
    if not libraries:
        print("no libraries read from", table)
        return 1
    print(f"{len(libraries)} libraries checked, {len(faults)} includes from above")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
