#!/usr/bin/env python3
"""Fails when a test program of the method plug-ins links a library or objects of the program, read
from the link statements of the build's build.ninja: its explicit inputs (objects and libraries) and
its LINK_LIBRARIES. Also fails when a named test program has no link statement there.

Usage: CheckMethodTestLinks.py <build.ninja> <test targets> <program targets>
(the lists separated by ";"). A program target is named by its library file (lib<name>.so or
lib<name>.a), its objects (CMakeFiles/<name>.dir/) or its executable (bin/<name>)."""

import re
import sys


def link_statements(ninja_file):
    """The explicit inputs and the LINK_LIBRARIES of every executable link statement, by output."""
    statements = {}
    current = None
    with open(ninja_file, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            match = re.match(r"^build (\S+?)(?: \|[^:]*)?: CXX_EXECUTABLE_LINKER__\S+(.*)$", line)
            if match:
                inputs = match.group(2).split(" | ")[0].split(" || ")[0].split()
                current = statements.setdefault(match.group(1), [])
                current.extend(inputs)
                continue
            if current is not None and line.startswith("  "):
                key, _, value = line.strip().partition(" = ")
                if key == "LINK_LIBRARIES":
                    current.extend(value.split())
                continue
            current = None
    return statements


def program_parts(tokens, program_targets):
    found = []
    for token in tokens:
        for target in program_targets:
            names = (f"lib{target}.so", f"lib{target}.a")
            if (token.rsplit("/", 1)[-1] in names or f"CMakeFiles/{target}.dir/" in token
                    or token == f"bin/{target}" or token.endswith(f"/bin/{target}")):
                found.append((target, token))
    return found


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    ninja_file, tests, program = sys.argv[1], sys.argv[2].split(";"), sys.argv[3].split(";")
    tests = [name for name in tests if name]
    program = [name for name in program if name]
    statements = link_statements(ninja_file)
    status = 0
    for test in tests:
        outputs = [output for output in statements if output == f"bin/{test}" or output.endswith(f"/bin/{test}")]
        if not outputs:
            print(f"{test}: no link statement in {ninja_file}")
            status = 1
            continue
        parts = program_parts(statements[outputs[0]], program)
        if parts:
            for target, token in parts:
                print(f"{test} links the program's {target}: {token}")
            status = 1
        else:
            print(f"{test}: links nothing of the program")
    if not tests:
        print("no test programs of the method plug-ins to check")
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
