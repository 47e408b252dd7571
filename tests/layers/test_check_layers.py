#!/usr/bin/env python3
"""scripts/check-layers on small trees: every kind of crossing is found, and
includes that go downwards, stay in their folder or name system headers pass."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / 'scripts' / 'check-layers'
LAYERS = ['low', 'mid', 'top']
BASE = {
    'vemo/low/a.h': '',
    'vemo/mid/b.h': '#include "vemo/low/a.h"\n',
    'vemo/top/c.h': '#include "vemo/mid/b.h"\n',
    'strategy.h': '',
}

CASES = [
    # (what, added files, layers, expected status, expected text)
    ('downwards, own folder, relative and system headers', {
        'vemo/top/c.cpp': '#include "vemo/top/c.h"\n#include "c.h"\n#include <vector>\n'
                          '#include "zlib.h"\n#include <vemo/low/a.h>\n',
    }, LAYERS, 0, ''),
    ('a quoted include of a higher layer', {
        'vemo/low/a.cpp': '#include "vemo/low/a.h"\n#include "vemo/top/c.h"\n',
    }, LAYERS, 1, 'vemo/low/a.cpp:2: includes vemo/top/c.h: top is a layer above low'),
    ('an angle-bracket include of a higher layer', {
        'vemo/mid/b.cpp': '  #  include <vemo/top/c.h>\n',
    }, LAYERS, 1, 'vemo/mid/b.cpp:1: includes vemo/top/c.h: top is a layer above mid'),
    ('a relative path climbing into a higher layer', {
        'vemo/low/d.cpp': '#include "../top/c.h"\n',
    }, LAYERS, 1, 'top is a layer above low'),
    ('the library including the strategy', {
        'vemo/top/e.cpp': '#include "strategy.h"\n',
    }, LAYERS, 1, 'vemo/top/e.cpp:1: includes strategy.h, which is outside the library'),
    ('a folder with no place in the order', {
        'vemo/extra/f.h': '',
    }, LAYERS, 1, 'vemo/extra: a folder that is not one of the layers'),
    ('the order given the other way round', {}, list(reversed(LAYERS)), 1,
     'vemo/mid/b.h:1: includes vemo/low/a.h: low is a layer above mid'),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for what, added, layers, status, text in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as scratch:
                root = pathlib.Path(scratch)
                for name, content in {**BASE, **added}.items():
                    (root / name).parent.mkdir(parents=True, exist_ok=True)
                    (root / name).write_text(content)
                run = subprocess.run([sys.executable, str(CHECK), str(root), *layers],
                                     capture_output=True, text=True, check=False)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                self.assertIn(text, run.stdout)


if __name__ == '__main__':
    unittest.main()
