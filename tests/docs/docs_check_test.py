#!/usr/bin/env python3
"""The documentation check on small trees of its own: a tree that holds its
shape passes, and each broken one is refused naming what broke it.

    docs_check_test.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'docs_check.py')

# A README with its map, and two pages that link to each other's headings
# (a repeated heading, a heading with code and punctuation, a file outside
# docs/).
GOOD = {
    'README.md': '# Tool\n\nSee [one](docs/one.md) and [two](docs/two.md#the-settingsini-file).\n',
    'docs/one.md': ('# One\n\n## Notes\n\ntext\n\n## Notes\n\nmore, see [two](two.md#--max-frames-and-n).\n\n'
                    '| a | b |\n|---|---|\n| `x|y` | [up](../README.md#tool) |\n'),
    'docs/two.md': ('# Two\n\n## The `settings.ini` file\n\n## `--max-frames` and N\n\n'
                    'Back to [the second notes](one.md#notes-1) and [here](#two).\n\n'
                    '```sh\n[not a link](missing.md)\n```\n'),
}


def check(changes):
    """Runs the check on the good tree with `changes` (file: text, None to
    remove it); its status and what it printed."""
    tree = dict(GOOD)
    tree.update(changes)
    with tempfile.TemporaryDirectory() as root:
        for name, text in tree.items():
            if text is None:
                continue
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout + done.stderr


class DocsCheck(unittest.TestCase):
    def test_a_tree_that_holds_its_shape_passes(self):
        status, out = check({})
        self.assertEqual(status, 0, out)

    def test_each_broken_tree_is_refused_naming_the_fault(self):
        long_words = ' '.join(['word'] * 241)  # 1,204 characters
        for what, changes, said in [
            ('a link to a missing file', {'docs/two.md': GOOD['docs/two.md'] + '\n[x](three.md)\n'},
             'docs/two.md:13: the link three.md names no file'),
            ('a link to a missing heading', {'docs/one.md': GOOD['docs/one.md'] + '\n[x](two.md#settings)\n'},
             'docs/one.md:15: the link two.md#settings names no heading of docs/two.md'),
            ('a link to a heading of this page that is not there',
             {'docs/two.md': GOOD['docs/two.md'].replace('(#two)', '(#three)')},
             'the link #three names no heading of docs/two.md'),
            ('a repeated heading numbered past its count',
             {'docs/two.md': GOOD['docs/two.md'].replace('#notes-1', '#notes-2')},
             'the link one.md#notes-2 names no heading'),
            ('a paragraph over 1,200 characters', {'docs/two.md': GOOD['docs/two.md'] + '\n' + long_words + '\n'},
             'docs/two.md:13: a paragraph of 1204 characters'),
            ('a list item over 1,200 characters', {'docs/two.md': GOOD['docs/two.md'] + '\n- a\n- ' + long_words + '\n'},
             'docs/two.md:14: a paragraph of 1206 characters'),
            ('a table cell over 400 characters',
             {'docs/one.md': GOOD['docs/one.md'] + '| ' + 'c' * 401 + ' | d |\n'},
             'docs/one.md:14: a table cell of 401 characters'),
            ('a README of 150 lines', {'README.md': GOOD['README.md'] + 'line\n' * 147},
             'README.md: 150 lines'),
            ('a page that is not on the map', {'docs/three.md': '# Three\n'},
             'docs/three.md: not on the map of README.md'),
        ]:
            with self.subTest(what):
                status, out = check(changes)
                self.assertEqual(status, 1, out)
                self.assertIn(said, out)


if __name__ == '__main__':
    unittest.main()
