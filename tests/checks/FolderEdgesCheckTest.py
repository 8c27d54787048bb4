#!/usr/bin/env python3
"""Runs the folder-edge check on small trees made here and fails when it lets through an include it
must refuse: one that climbs out of its folder, one to a published plug-in folder that the list does
not name, or one between program folders that the list does not name. A tree whose includes are all
listed must pass.

Usage: FolderEdgesCheckTest.py <CheckFolderEdges.py>"""

import os
import subprocess
import sys
import tempfile


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def run_check(script, includes, edges):
    """The check's exit code and output on a program of folders a/ and b/ beside a published
    plug-in folder varigon/, where a/A.cpp holds the given includes."""
    with tempfile.TemporaryDirectory() as root:
        program = os.path.join(root, "program")
        published = os.path.join(root, "published")
        write(os.path.join(program, "a", "A.cpp"), "".join('#include "%s"\n' % name for name in includes))
        write(os.path.join(program, "b", "B.h"), "#pragma once\n")
        write(os.path.join(published, "varigon", "Arguments.h"), "#pragma once\n")
        listing = os.path.join(root, "edges.txt")
        write(listing, "".join("%s\n" % edge for edge in edges))
        done = subprocess.run([sys.executable, script, program, listing, published],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    script = sys.argv[1]
    cases = [
        # (includes of a/A.cpp, allowed edges, passes, a line the output must hold)
        (["b/B.h", "varigon/Arguments.h"], ["a -> b", "a -> varigon"], True, "2 folder edges, 2 allowed"),
        (["../../published/varigon/Arguments.h"], [], False, "climbs out of its folder"),
        (["varigon/Arguments.h"], [], False, "a -> varigon is not an allowed edge"),
        (["b/B.h"], [], False, "a -> b is not an allowed edge"),
        (["B.h"], ["a -> b"], False, "not by its folder: a/A.cpp:1 includes B.h"),
    ]
    failures = 0
    for includes, edges, passes, expected in cases:
        code, output = run_check(script, includes, edges)
        if (code == 0) != passes or expected not in output:
            failures += 1
            print("includes %s with edges %s: exit %d, expected %s and \"%s\"; output:\n%s"
                  % (includes, edges, code, "a pass" if passes else "a failure", expected, output))
    print("%d of %d cases as expected" % (len(cases) - failures, len(cases)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
