#!/usr/bin/env python3
"""Fails when a library links one whose top-level folder comes later in the folder order.

A folder's place in the link order is its top-level folder's place in FOLDER_ORDER: inside
one top-level folder the libraries link among themselves as their CMakeLists say, but none
links a library of a folder further down the table. So "views/..." never sits above
"frame/...", whatever its name. A library in a top-level folder the table does not know
fails too: a new folder takes its place here first.
"""
import sys

from check_includes import read_libraries

# Lowest first.
FOLDER_ORDER = [
    "platform",    # the platform layer
    "resources",   # string table, templates, menus, pictures
    "services",
    "data",
    "widgets",     # the application core's shared windows
    "comm",        # logger communication and its dialogs
    "grid",        # the grid library
    "views",       # the analysis views
    "frame",       # the child frame and the frame's dialogs
    "app",         # the application object and the main frame
]


def top_folder(folder):
    return folder.split("/", 1)[0]


def main(table):
    libraries = read_libraries(table)
    rank = {name: i for i, name in enumerate(FOLDER_ORDER)}
    faults = []
    for name, lib in sorted(libraries.items()):
        top = top_folder(lib["folder"])
        if top not in rank:
            faults.append(f"{name} ({lib['folder']}): top-level folder {top} has no place "
                          f"in the folder order")
            continue
        for link in lib["links"]:
            other = libraries.get(link)
            if other is None:
                continue
            other_top = top_folder(other["folder"])
            if rank.get(other_top, -1) > rank[top]:
                faults.append(f"{name} ({lib['folder']}) links {link} ({other['folder']}), "
                              f"a folder above it")
    for fault in faults:
        print(fault)
    if not libraries:
        print("no libraries read from", table)
        return 1
    print(f"{len(libraries)} libraries checked, {len(faults)} links to a folder above")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
