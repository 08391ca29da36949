#!/usr/bin/env python3
"""Checks the program's include lines against its layers: every include names a header of
the same folder or of a lower layer, and no two folders, nor two units (a .cpp with its .h),
include each other, even through others. Prints each fault; exits 1 on any.
Run from anywhere: python3 scripts/check-layers.py"""
import graphlib
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Lowest first. A folder may include from its own layer's folders only what the arrows
# between units allow; from lower layers anything.
LAYERS = [
    ["core"],
    ["platform/profile", "platform/locale", "platform/timing", "platform/x11", "platform/pixelart"],
    ["platform/widgets", "platform/hints", "platform/help", "platform/speedbar"],
    ["settings"],
    ["application"],
    ["ui/quit", "ui/about"],
    ["ui/main"],
    ["startup"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources():
    for folder in RANK:
        path = ROOT / folder
        if path.is_dir():
            for file in sorted(path.iterdir()):
                if file.suffix in (".h", ".cpp"):
                    yield file.relative_to(ROOT).as_posix()


def unit(file):
    return file.rsplit(".", 1)[0]


def folder_of(file):
    return file.rsplit("/", 1)[0]


def cycle(edges):
    try:
        graphlib.TopologicalSorter(edges).prepare()
    except graphlib.CycleError as error:
        return error.args[1]
    return None


def main():
    files = set(sources())
    faults = []
    units, folders = {}, {}
    for file in sorted(files):
        for header in INCLUDE.findall((ROOT / file).read_text(errors="replace")):
            if header not in files:
                if "/" in header:
                    faults.append(f"{file}: includes {header}, which is no header of the program")
                continue
            source, target = folder_of(file), folder_of(header)
            if RANK[target] > RANK[source]:
                faults.append(f"{file}: includes {header} from a higher layer")
            if unit(header) != unit(file):
                units.setdefault(unit(file), set()).add(unit(header))
            if target != source:
                folders.setdefault(source, set()).add(target)
    for name, edges in (("folders", folders), ("units", units)):
        found = cycle(edges)
        if found:
            faults.append(f"circle between {name}: " + " -> ".join(found))
    for fault in faults:
        print(fault)
    print(f"{len(files)} files checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
