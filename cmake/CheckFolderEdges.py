#!/usr/bin/env python3
"""Fails when a source of one program folder includes a header of another folder that the list of
allowed edges does not name, or names a program header without its folder, and prints the folders
that still include each other in a cycle.

Usage: CheckFolderEdges.py <program source folder> <allowed edges file> [<published plug-in headers>]

Only the program's source folder is on its include path: a program header is included by its
folder and name ("layers/MLayer.h"), also from its own folder. The headers that plug-ins publish
for the program (include/methods/<plug-in>/) are included by their folder too ("varigon/X.h"),
and each such folder is an edge like a program folder. The libraries' headers, the parameter
widgets' among them (include/parameterwidgets/), are named without a folder and are no edge. An
include that climbs out of its folder ("../") reaches headers no edge can name, and fails."""

import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def program_folders(root):
    return sorted(name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name)))


def files_of(root, folder):
    for directory, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            yield os.path.join(directory, name)


def published_folders(path):
    if not path:
        return []
    return sorted(name for name in os.listdir(path) if os.path.isdir(os.path.join(path, name)))


def folder_edges(root, published):
    """The includes between folders by (from, to), and the includes that name a program header
    without its folder or climb out of their folder."""
    folders = program_folders(root)
    owner = {}
    for folder in folders:
        for path in files_of(root, folder):
            owner.setdefault(os.path.basename(path), os.path.relpath(path, root))
    edges = collections.defaultdict(list)
    unqualified = []
    for folder in folders:
        for path in files_of(root, folder):
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    included = match.group(1)
                    where = "%s:%d" % (os.path.relpath(path, root), number)
                    head = included.split("/", 1)[0]
                    if included.startswith("../") or "/../" in included:
                        unqualified.append("%s includes %s: climbs out of its folder" % (where, included))
                        continue
                    if "/" in included and (head in folders or head in published):
                        target = head
                    elif "/" not in included and included in owner:
                        unqualified.append("%s includes %s: name it \"%s\"" % (where, included, owner[included]))
                        target = owner[included].split("/", 1)[0]
                    else:
                        continue
                    if target != folder:
                        edges[(folder, target)].append("%s includes %s" % (where, included))
    return edges, unqualified


def allowed_edges(path):
    allowed = set()
    with open(path, encoding="utf-8") as listing:
        for number, line in enumerate(listing, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = [part.strip() for part in line.split("->")]
            if len(parts) != 2 or not all(parts):
                sys.exit("%s:%d: not an edge \"from -> to\": %s" % (path, number, line))
            allowed.add(tuple(parts))
    return allowed


def cycles(edges):
    """The strongly connected groups of more than one folder (Tarjan)."""
    graph = collections.defaultdict(set)
    for source, target in edges:
        graph[source].add(target)
        graph.setdefault(target, set())
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for next_node in sorted(graph[node]):
            if next_node not in index:
                visit(next_node)
                low[node] = min(low[node], low[next_node])
            elif next_node in on_stack:
                low[node] = min(low[node], index[next_node])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return groups


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    root, listing = sys.argv[1], sys.argv[2]
    published = published_folders(sys.argv[3] if len(sys.argv) == 4 else None)
    edges, unqualified = folder_edges(root, published)
    allowed = allowed_edges(listing)
    unlisted = sorted(edge for edge in edges if edge not in allowed)
    for source, target in unlisted:
        print("%s -> %s is not an allowed edge:" % (source, target))
        for site in edges[(source, target)][:5]:
            print("    " + site)
    for site in unqualified:
        print("not by its folder: " + site)
    for source, target in sorted(allowed - set(edges)):
        print("note: %s -> %s is allowed but no longer used; it can leave the list" % (source, target))
    print("%d folder edges, %d allowed" % (len(edges), len(allowed)))
    for group in cycles(edges):
        print("in one cycle: " + ", ".join(group))
    return 1 if unlisted or unqualified else 0


if __name__ == "__main__":
    sys.exit(main())
