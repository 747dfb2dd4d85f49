#!/usr/bin/env python3
"""Fails on a function that two test files of one folder each keep in their anonymous namespace.

The test programs compile their files in batches (tests/CMakeLists.txt), so two such functions
meet in one translation unit: with one signature they fail to compile, with two they silently
become overloads, and a call written for one file's helper can take the other's. The check
reads the house style (clang-format): a function defined at the start of a line between
"namespace {" and "} // namespace". A folder may hold more than one program; the check asks for
names unique in the folder, which is stricter and simpler to keep. It reads the tree given, or
this one.
"""

import collections
import pathlib
import re
import subprocess
import sys

DEFINITION = re.compile(r"^(?=[A-Za-z])(?!return\b|using\b|namespace\b|class\b|struct\b|enum\b)[\w:<>,*& ]*?[\s*&](\w+)\(")


def own_functions(path):
    names = set()
    depth = 0
    for line in path.read_text(errors="replace").splitlines():
        if line.startswith("namespace {"):
            depth += 1
        elif depth and line.startswith("} // namespace") and "namespace " not in line[len("} // namespace"):]:
            depth -= 1
        elif depth and not line.rstrip().endswith(";"):
            match = DEFINITION.match(line)
            if match and match.group(1) not in ("PrintTo", "operator"):
                names.add(match.group(1))
    return names


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "tests/*.cpp"],
                           cwd=root, check=True, capture_output=True, text=True).stdout.split()
    holders = collections.defaultdict(list)
    for name in files:
        path = pathlib.Path(name)
        for function in own_functions(root / path):
            holders[(str(path.parent), function)].append(path.name)
    clashes = [(folder, function, sorted(names)) for (folder, function), names in holders.items()
               if len(names) > 1]
    for folder, function, names in sorted(clashes):
        print(f"{folder}: {function} is defined by {', '.join(names)}: give each its own name, or share "
              "one in the folder's fixture", file=sys.stderr)
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
