#!/usr/bin/env python3
"""Fails when the folders' includes break the layering: two folders that include each other
(directly or round a longer loop), counted between the top folders and between platform/'s
layers; a Qt header in the engine family or base/; or an include of the engine family or base/
that reaches a folder outside what it may use. Each finding names the file, its line and the
include. Run from anywhere; with a folder argument it checks that tree instead of this one."""

import os
import re
import subprocess
import sys

# What a folder of the standard-library side may include besides the standard and system
# headers. The engine family may use itself, the sound layer and base/; base/ only itself.
ENGINE_FAMILY = {"engine", "player", "soundfile", "cdinput", "platform/audio", "base"}
ALLOWED = {
    "engine": ENGINE_FAMILY,
    "player": ENGINE_FAMILY,
    "soundfile": ENGINE_FAMILY,
    "cdinput": ENGINE_FAMILY,
    "platform/audio": ENGINE_FAMILY,
    "base": {"base"},
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".h.in", ".cpp.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def source_files(root):
    listed = subprocess.run(
        ["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True, text=True).stdout
    return sorted(f for f in listed.split("\0") if f.endswith(SOURCE_SUFFIXES)
                  and os.path.isfile(os.path.join(root, f)))


def unit_of(path):
    """The folder a file counts for: its top folder, or platform/<layer> under platform/."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def top_of(unit):
    return unit.split("/")[0]


def is_qt(header):
    first = header.split("/")[0]
    return first.startswith("Qt") or (len(first) > 1 and first[0] == "Q" and first[1].isupper())


def includes_of(root, path, top_folders):
    """(line number, the include as written, the project file's path or None) for each include."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            delimiter, header = match.groups()
            written = delimiter + header + (">" if delimiter == "<" else '"')
            if header.startswith("."):
                target = os.path.normpath(os.path.join(os.path.dirname(path), header))
            elif header.split("/")[0] in top_folders and "/" in header:
                target = header
            else:
                target = None
            found.append((number, written, header, target))
    return found


def find_cycle(edges):
    """One loop of folders in `edges` (folder -> {folder: witness}), or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for successor in sorted(edges.get(node, {})):
            if state.get(successor) == "open":
                loop = stack[stack.index(successor):]
                first = loop.index(min(loop))  # the same loop reads the same whatever the walk
                return loop[first:] + loop[:first] + [loop[first]]
            if successor not in state:
                loop = visit(successor)
                if loop:
                    return loop
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            loop = visit(node)
            if loop:
                return loop
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    files = source_files(root)
    top_folders = {f.split("/")[0] for f in files if "/" in f}
    problems = []
    unit_edges = {}
    top_edges = {}

    for path in files:
        unit = unit_of(path)
        if unit is None:
            continue
        allowed = ALLOWED.get(unit)
        for number, written, header, target in includes_of(root, path, top_folders):
            where = f"{path}:{number}"
            if allowed is not None and is_qt(header):
                problems.append(f"{where}: includes {written}, a Qt header; {unit}/ uses the "
                                "standard library only")
                continue
            target_unit = unit_of(target) if target else None
            if target_unit is None or target_unit == unit:
                continue
            witness = f"{where} includes {written}"
            unit_edges.setdefault(unit, {}).setdefault(target_unit, witness)
            if top_of(unit) != top_of(target_unit):
                top_edges.setdefault(top_of(unit), {}).setdefault(top_of(target_unit), witness)
            if allowed is not None and target_unit not in allowed:
                problems.append(f"{where}: includes {written} from {target_unit}/, which {unit}/ "
                                f"may not use (it may use {', '.join(sorted(allowed))})")

    for edges in (unit_edges, top_edges):
        loop = find_cycle(edges)
        if loop:
            arrows = " -> ".join(loop)
            steps = "; ".join(edges[a][b] for a, b in zip(loop, loop[1:]))
            problem = f"folders include each other: {arrows} ({steps})"
            if problem not in problems:
                problems.append(problem)

    if problems:
        print("The folders' includes break the layering (CONTRIBUTING.md, Layout):", file=sys.stderr)
        for problem in problems:
            print("  " + problem, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
