#!/usr/bin/env python3
"""Holds README.md and the pages of docs/ to their shape: every relative
link reaches a file, and the heading it names (#anchor, as GitHub makes
anchors from headings); README.md stays short; no paragraph or list item is
over 1,200 characters and no table cell over 400; every page of docs/ is on
the README's map. Prints each fault as FILE:LINE: what, and ends with
status 1 when there is one.

    docs_check.py ROOT
"""
import os
import re
import sys

README_MAX_LINES = 150  # README.md has fewer lines than this
PARAGRAPH_MAX = 1200    # characters of a paragraph or a list item
CELL_MAX = 400          # characters of a table cell

FENCE = re.compile(r'^\s*(```|~~~)')
HEADING = re.compile(r'^(#{1,6})\s+(.*?)\s*#*\s*$')
LIST_ITEM = re.compile(r'^(\s*)([-*+]|\d+[.)])\s+')
LINK = re.compile(r'!?\[((?:[^\[\]]|\[[^\]]*\])*)\]\(([^()\s]*)(?:\s+"[^"]*")?\)')
CODE_SPAN = re.compile(r'(`+)(.+?)\1')


def anchor_of(heading):
    """The anchor GitHub gives a heading's text: its rendered text in lower
    case, without what is neither a letter, a digit, a blank, '-' nor '_',
    blanks made '-'."""
    text = LINK.sub(lambda m: m.group(1), heading)
    text = CODE_SPAN.sub(lambda m: m.group(2), text)
    text = re.sub(r'<[^>]+>', '', text)
    text = text.replace('*', '')
    text = text.strip().lower()
    text = ''.join(c for c in text if c.isalnum() or c in ' -_')
    return text.replace(' ', '-')


def anchors_of(lines):
    """Every anchor the file's headings make, a repeated one numbered -1,
    -2... as GitHub numbers them."""
    seen = {}
    anchors = set()
    in_code = False
    for line in lines:
        if FENCE.match(line):
            in_code = not in_code
            continue
        m = None if in_code else HEADING.match(line)
        if not m:
            continue
        base = anchor_of(m.group(2))
        n = seen.get(base, 0)
        anchors.add(base if n == 0 else f'{base}-{n}')
        seen[base] = n + 1
    return anchors


def without_code_spans(line):
    return CODE_SPAN.sub(lambda m: 'x' * len(m.group(0)), line)


def table_cells(line):
    """The cells of a table row; '|' inside a code span or after '\\' does
    not split."""
    masked = without_code_spans(line).replace('\\|', 'xx')
    cells, start = [], 0
    for i, c in enumerate(masked):
        if c == '|':
            cells.append(line[start:i])
            start = i + 1
    cells.append(line[start:])
    if cells and not cells[0].strip():
        cells = cells[1:]
    if cells and not cells[-1].strip():
        cells = cells[:-1]
    return [c.strip() for c in cells]


def blocks(lines):
    """The file's text blocks outside code: ('para', first line, text) for a
    paragraph or a list item, ('cell', line, text) for a table cell."""
    out = []
    current = None  # [first line number, [lines]]
    in_code = False

    def close():
        nonlocal current
        if current:
            out.append(('para', current[0], ' '.join(s.strip() for s in current[1])))
        current = None

    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            close()
            in_code = not in_code
            continue
        if in_code:
            continue
        if not line.strip() or HEADING.match(line):
            close()
            continue
        if line.lstrip().startswith('|'):
            close()
            if not re.fullmatch(r'\s*\|?[\s:|-]+\|?\s*', line):
                out.extend(('cell', number, cell) for cell in table_cells(line))
            continue
        if LIST_ITEM.match(line):
            close()
        if current is None:
            current = [number, []]
        current[1].append(line)
    close()
    return out


def links(lines):
    """(line number, target) of every link outside code."""
    found = []
    in_code = False
    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            in_code = not in_code
            continue
        if in_code:
            continue
        for m in LINK.finditer(without_code_spans(line)):
            found.append((number, line[m.start(2):m.end(2)]))
    return found


def check(root):
    root = os.path.abspath(root)
    faults = []
    readme = os.path.join(root, 'README.md')
    docs = os.path.join(root, 'docs')
    pages = [readme] + sorted(os.path.join(docs, n) for n in os.listdir(docs) if n.endswith('.md')) \
        if os.path.isdir(docs) else [readme]
    texts = {}
    for page in pages:
        with open(page, encoding='utf-8') as f:
            texts[page] = f.read().split('\n')
    if texts[readme] and texts[readme][-1] == '':
        readme_lines = len(texts[readme]) - 1
    else:
        readme_lines = len(texts[readme])
    if readme_lines >= README_MAX_LINES:
        faults.append(f'README.md: {readme_lines} lines; it must stay under {README_MAX_LINES}')

    anchors = {}

    def anchors_in(path):
        if path not in anchors:
            with open(path, encoding='utf-8') as f:
                anchors[path] = anchors_of(f.read().split('\n'))
        return anchors[path]

    mapped = set()
    for page, lines in texts.items():
        shown = os.path.relpath(page, root)
        for kind, number, text in blocks(lines):
            limit = PARAGRAPH_MAX if kind == 'para' else CELL_MAX
            if len(text) > limit:
                what = 'paragraph' if kind == 'para' else 'table cell'
                faults.append(f'{shown}:{number}: a {what} of {len(text)} characters (at most {limit}): '
                              f'{text[:60]}...')
        for number, target in links(lines):
            if re.match(r'^[a-z][a-z0-9+.-]*:', target, re.I):
                continue  # not relative: a web address, mail
            path_part, _, anchor = target.partition('#')
            dest = os.path.normpath(os.path.join(os.path.dirname(page), path_part)) if path_part else page
            if not os.path.exists(dest):
                faults.append(f'{shown}:{number}: the link {target} names no file')
                continue
            if page == readme and os.path.dirname(dest) == docs:
                mapped.add(dest)
            if anchor:
                if not dest.endswith('.md') or os.path.isdir(dest):
                    faults.append(f'{shown}:{number}: the link {target} names a heading of a file that has none')
                elif anchor not in anchors_in(dest):
                    faults.append(f'{shown}:{number}: the link {target} names no heading of '
                                  f'{os.path.relpath(dest, root)}')
    for page in pages[1:]:
        if page not in mapped:
            faults.append(f'{os.path.relpath(page, root)}: not on the map of README.md')
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f'docs_check: {len(faults)} fault(s)')
        return 1
    print('docs_check: README.md and docs/ hold their shape')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
