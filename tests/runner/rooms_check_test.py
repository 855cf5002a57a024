#!/usr/bin/env python3
"""The rooms check on small layouts of its own: a layout whose rooms use
each other only as allowed passes, and each broken one is refused naming
what broke it, a second circle beside the accepted one among them.

    rooms_check_test.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'rooms_check.py')

# A runner whose rooms use each other as allowed: the host rooms use the
# console and shared ones, the console rooms the shared ones, and m68k and
# machine each other (the circle the check accepts).
ALLOWED = {
    'util/bytes.h': [],
    'files/paths.h': ['util/bytes.h'],
    'm68k/cpu.h': ['machine/bus.h'],
    'machine/bus.h': ['m68k/cpu.h', 'util/bytes.h'],
    'sound/psg.h': ['util/bytes.h'],
    'sim/step.h': [],
    'sim/step.cpp': ['step.h', 'machine/bus.h', 'sound/psg.h'],
    'audio_out/out.h': ['sound/psg.h'],
    'state/save_internal.h': [],
    'state/save.cpp': ['save_internal.h', 'sim/step.h', 'files/paths.h'],
    'input_scripts/script.h': ['state/save.h'],
    'state/save.h': [],
    'host/main.cpp': ['sim/step.h', 'state/save.h', 'audio_out/out.h', 'input_scripts/script.h'],
}


def check(extra):
    """Runs the check on the allowed layout with the includes of `extra`
    (file: included files) added; its status and what it printed."""
    layout = {name: list(includes) for name, includes in ALLOWED.items()}
    for name, includes in extra.items():
        layout.setdefault(name, []).extend(includes)
    with tempfile.TemporaryDirectory() as root:
        for name, includes in layout.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), 'w', encoding='utf-8') as f:
                f.writelines(f'#include "{written}"\n' for written in includes)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout + done.stderr


class RoomsCheck(unittest.TestCase):
    def test_a_layout_whose_rooms_use_each_other_as_allowed_passes(self):
        for what, extra in [
            ('as it is', {}),
            ('a host room using a console room', {'host/main.cpp': ['sound/psg.h']}),
            ('a console room using a shared room', {'sound/psg.h': ['files/paths.h']}),
            ('a host room using a shared room', {'host/main.cpp': ['util/bytes.h']}),
        ]:
            with self.subTest(what):
                status, out = check(extra)
                self.assertEqual(status, 0, out)
                self.assertIn('files in 10 rooms', out)

    def test_each_broken_layout_is_refused_naming_what_broke_it(self):
        cases = [
            ('a second circle, between two console rooms',
             {'sound/psg.h': ['sim/step.h']},
             ['the rooms sim, sound use each other:', '  sim/step.cpp includes sound/psg.h',
              '  sound/psg.h includes sim/step.h']),
            ('a second circle, between two shared rooms',
             {'util/bytes.h': ['files/paths.h']},
             ['the rooms files, util use each other:', '  files/paths.h includes util/bytes.h',
              '  util/bytes.h includes files/paths.h']),
            ('a second circle, between two host rooms',
             {'state/save.h': ['audio_out/out.h'], 'audio_out/out.h': ['state/save.h']},
             ['the rooms audio_out, state use each other:', '  audio_out/out.h includes state/save.h',
              '  state/save.h includes audio_out/out.h']),
            ('two more circles at once',
             {'sound/psg.h': ['sim/step.h'], 'state/save.h': ['input_scripts/script.h']},
             ['the rooms input_scripts, state use each other:', '  input_scripts/script.h includes state/save.h',
              '  state/save.h includes input_scripts/script.h',
              'the rooms sim, sound use each other:', '  sim/step.cpp includes sound/psg.h',
              '  sound/psg.h includes sim/step.h']),
            ('a circle through the accepted one',
             {'sound/psg.h': ['m68k/cpu.h'], 'machine/bus.h': ['sound/psg.h']},
             ['the rooms m68k, machine, sound use each other:', '  m68k/cpu.h includes machine/bus.h',
              '  machine/bus.h includes m68k/cpu.h', '  machine/bus.h includes sound/psg.h',
              '  sound/psg.h includes m68k/cpu.h']),
            ('a console room including a host room\'s header',
             {'sim/step.cpp': ['audio_out/out.h']},
             ['sim (console) uses audio_out (host), a room above it: sim/step.cpp includes audio_out/out.h']),
            ('a shared room including a console room\'s header',
             {'files/paths.h': ['machine/bus.h']},
             ['files (shared) uses machine (console), a room above it: files/paths.h includes machine/bus.h']),
            ('another room\'s internal header',
             {'host/main.cpp': ['state/save_internal.h']},
             ['host/main.cpp:5: includes "state/save_internal.h", which is internal to the room state']),
            ('a header of another folder by its bare name',
             {'host/main.cpp': ['bytes.h']},
             ['host/main.cpp:5: "bytes.h" is in another folder: write "util/bytes.h"']),
            ('an include that names no file',
             {'host/main.cpp': ['sim/missing.h']},
             ['host/main.cpp:5: "sim/missing.h" names no file of the runner (paths start at engine/runner)']),
            ('a folder that is no room',
             {'video/vdp.h': []},
             [f'video/vdp.h: "video" is no room; add it to ROOMS in {CHECK} with its side']),
        ]
        for what, extra, problems in cases:
            with self.subTest(what):
                status, out = check(extra)
                self.assertEqual(status, 1, out)
                # What the case broke, and nothing else.
                self.assertEqual(sorted(out.splitlines()), sorted(problems), out)

if __name__ == '__main__':
    unittest.main()
