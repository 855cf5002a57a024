#!/usr/bin/env python3
"""The rooms of engine/runner and what each may use.

Every folder directly under engine/runner is a room; a folder inside a room
belongs to it. This check reads which room uses which: from the quoted
includes of every file, and, when archives are given, from the functions
and data each object file takes from another (nm). It fails when

  - a file lies outside the rooms below, or a room is not among them;
  - two files of the runner share a name (tests, benchmarks and the game
    include the runner's headers by their bare names);
  - an include that leaves its file's folder does not name it by its path
    from engine/runner ("machine/genesis_vdp.h"), or names no file;
  - a file includes another room's *_internal.h;
  - a room of the console or a shared room uses a room of the host;
  - the rooms' use graph has a circle other than the accepted ones.

    rooms_check.py RUNNER_DIR [--nm NM ARCHIVE...]
"""
import collections
import os
import re
import subprocess
import sys

# Each room, with its side: "shared" rooms use nothing but each other,
# "console" rooms (the emulated console and the translated program) use no
# host room, "host" rooms use what they need below them.
ROOMS = {
    'util': 'shared',
    'files': 'shared',
    'm68k': 'console',
    'machine': 'console',
    'sound': 'console',
    'sim': 'console',
    'audio_out': 'host',
    'state': 'host',
    'input_scripts': 'host',
    'host': 'host',
}
SIDE_LEVEL = {'shared': 0, 'console': 1, 'host': 2}

# Circles that stay, with why.
ACCEPTED_CIRCLES = {
    frozenset({'m68k', 'machine'}):
        "the 68000's memory entry points are the bus's, and the machine's scanline loop runs "
        "the 68000's chunks and delivers its interrupts; the bus charges DMA stalls to the 68000",
}

# Files the runner's own folder may hold besides its rooms.
TOP_LEVEL_FILES = {'README.md', 'CMakeLists.txt'}

SOURCE_SUFFIXES = ('.h', '.cpp', '.S')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# nm -A over an archive: "ARCHIVE:MEMBER.o:VALUE KIND SYMBOL", no value
# for an undefined symbol.
NM_LINE = re.compile(r'^.*:([^:/]+)\.o:[0-9a-fA-F ]*\s([A-Za-z])\s+(\S+)$')


def room_of(rel):
    return rel.split('/', 1)[0]


def runner_files(root, problems):
    files = {}
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(folder, name), root)
            if '/' not in rel:
                if name not in TOP_LEVEL_FILES:
                    problems.append(f'{rel}: a file of the runner belongs in a room')
                continue
            if room_of(rel) not in ROOMS:
                problems.append(f'{rel}: "{room_of(rel)}" is no room; add it to ROOMS in {__file__} with its side')
                continue
            if name.endswith(SOURCE_SUFFIXES):
                files[rel] = name
    by_name = collections.defaultdict(list)
    for rel, name in files.items():
        by_name[name].append(rel)
    for name, rels in sorted(by_name.items()):
        if len(rels) > 1:
            problems.append(f'{name}: more than one file has this name: {", ".join(rels)}')
    return files, {name: rels[0] for name, rels in by_name.items()}


def include_uses(root, files, by_name, problems):
    uses = []
    for rel in sorted(files):
        here = os.path.dirname(rel)
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                written = m.group(1)
                at = f'{rel}:{number}'
                if '/' not in written:
                    if os.path.exists(os.path.join(root, here, written)):
                        target = os.path.join(here, written)
                    elif written in by_name:
                        problems.append(f'{at}: "{written}" is in another folder: write "{by_name[written]}"')
                        target = by_name[written]
                    else:
                        continue  # a header of a library outside the runner
                else:
                    target = os.path.normpath(written)
                    if target not in files:
                        problems.append(f'{at}: "{written}" names no file of the runner (paths start at engine/runner)')
                        continue
                if target.endswith('_internal.h') and room_of(target) != room_of(rel):
                    problems.append(f'{at}: includes "{target}", which is internal to the room {room_of(target)}')
                uses.append((rel, target, 'includes'))
    return uses


def symbol_uses(nm, archives, by_name):
    """Who takes a function or data object from whom, by object file."""
    defined = collections.defaultdict(set)
    wanted = collections.defaultdict(set)
    for archive in archives:
        for flag, table in (('--defined-only', defined), ('--undefined-only', wanted)):
            out = subprocess.run([nm, '-A', flag, archive], capture_output=True, text=True, check=True).stdout
            for line in out.splitlines():
                m = NM_LINE.match(line)
                if not m or m.group(1) not in by_name:
                    continue
                source, kind, symbol = m.groups()
                if table is defined and kind not in 'TDBRGSCu':
                    continue  # local, weak or inline: not a definition that one file owns
                table[by_name[source]].add(symbol)
    owner = {}
    for rel, symbols in defined.items():
        for s in symbols:
            owner[s] = rel
    uses = []
    for rel, symbols in sorted(wanted.items()):
        for s in sorted(symbols):
            if s in owner and owner[s] != rel:
                uses.append((rel, owner[s], f'uses {s} from'))
    return uses


def strongly_connected(graph):
    index, low, on_stack, stack, out = {}, {}, set(), [], []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = set()
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.add(w)
                if w == v:
                    break
            out.append(part)

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def room_problems(uses, problems):
    edges = {}
    for a, b, how in uses:
        ra, rb = room_of(a), room_of(b)
        if ra != rb:
            edges.setdefault((ra, rb), f'{a} {how} {b}')
    for (ra, rb), example in sorted(edges.items()):
        if SIDE_LEVEL[ROOMS[ra]] < SIDE_LEVEL[ROOMS[rb]]:
            problems.append(f'{ra} ({ROOMS[ra]}) uses {rb} ({ROOMS[rb]}), a room above it: {example}')
    graph = collections.defaultdict(set)
    for ra, rb in edges:
        graph[ra].add(rb)
    for part in strongly_connected(graph):
        if len(part) > 1 and frozenset(part) not in ACCEPTED_CIRCLES:
            inside = [f'  {example}' for (ra, rb), example in sorted(edges.items()) if ra in part and rb in part]
            problems.append(f'the rooms {", ".join(sorted(part))} use each other:\n' + '\n'.join(inside))
    return edges


def main(argv):
    if len(argv) < 2 or (len(argv) > 2 and (argv[2] != '--nm' or len(argv) < 5)):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    problems = []
    files, by_name = runner_files(root, problems)
    uses = include_uses(root, files, by_name, problems)
    if len(argv) > 2:
        uses += symbol_uses(argv[3], argv[4:], by_name)
    edges = room_problems(uses, problems)
    if problems:
        print('\n'.join(problems))
        return 1
    used = collections.defaultdict(set)
    for ra, rb in edges:
        used[ra].add(rb)
    print(f'{len(files)} files in {len(ROOMS)} rooms')
    for room in ROOMS:
        print(f'  {room} uses {", ".join(sorted(used[room])) or "no other room"}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
