#!/usr/bin/env python3
"""scripts/check_layers.py on small trees made for each case: a planted
upward include fails with the file, the line and the edge, and so do a
header or a file in no module and a list of edges that goes round."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / 'scripts' / 'check_layers.py'

LAYERS = '''# lowest first
platform:
toolkit: platform
helpers/store: platform
helpers/widgets: helpers/store toolkit
  platform
# one file of the store may reach the widgets
helpers/store/shim.h: helpers/widgets
apps: helpers/widgets
'''



def inc(*headers, spaced=False):
    """Include lines of `headers`, as a source file holds them."""
    form = '  #  include "{}"\n' if spaced else '#include "{}"\n'
    return ''.join(form.format(header) for header in headers)


# Files of a tree that keeps to LAYERS.
GOOD = {
    'src/platform/files.h': '#include <string>\n',
    'src/platform/files.cpp': inc('platform/files.h'),
    'src/toolkit/widget.h': inc('platform/files.h'),
    'src/helpers/store/json.h': inc('platform/files.h'),
    'src/helpers/store/shim.h': inc('helpers/widgets/table.h'),
    'src/helpers/widgets/table.h': inc('helpers/store/json.h',
                                       'toolkit/widget.h'),
    'src/helpers/widgets/table.cpp': inc('platform/files.h', spaced=True),
    'apps/Tool.cpp': inc('helpers/widgets/table.h'),
}


def run(files, layers=LAYERS):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding='utf-8')
        (root / 'layers.txt').write_text(layers, encoding='utf-8')
        done = subprocess.run(
            [sys.executable, str(CHECK), '--root', str(root),
             '--layers', str(root / 'layers.txt')],
            capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr


class CheckLayersTest(unittest.TestCase):

    def test_a_tree_that_keeps_to_the_list_passes(self):
        code, out, err = run(GOOD)
        self.assertEqual((code, err), (0, ''))
        self.assertEqual(out, '')

    def test_a_wrong_include_fails_with_its_file_line_and_edge(self):
        cases = [
            ('upward from the bottom', 'src/platform/files.cpp',
             inc('platform/files.h', 'toolkit/widget.h'),
             'src/platform/files.cpp:2: includes "toolkit/widget.h": '
             'platform may not use toolkit'),
            ('the store up to the widgets', 'src/helpers/store/json.h',
             inc('helpers/widgets/table.h'),
             'src/helpers/store/json.h:1: includes "helpers/widgets/table.h": '
             'helpers/store may not use helpers/widgets'),
            ('sideways past the list', 'src/toolkit/widget.h',
             inc('helpers/store/json.h'),
             'src/toolkit/widget.h:1: includes "helpers/store/json.h": '
             'toolkit may not use helpers/store'),
            ('a program to what its list leaves out', 'apps/Tool.cpp',
             inc('toolkit/widget.h'),
             'apps/Tool.cpp:1: includes "toolkit/widget.h": '
             'apps may not use toolkit'),
            ('a header in no module', 'src/toolkit/widget.h',
             inc('widget_impl.h'),
             'src/toolkit/widget.h:1: "widget_impl.h" is in no module'),
            ('a file in no module', 'src/tools/page.cpp', '',
             'src/tools/page.cpp: in no module of layers.txt'),
        ]
        for what, name, text, says in cases:
            with self.subTest(what):
                code, _, err = run({**GOOD, name: text})
                self.assertEqual(code, 1)
                self.assertIn(says, err)

    def test_a_file_module_opens_its_edges_to_that_file_alone(self):
        # shim.h may use the widgets (GOOD); the rest of the store may not,
        # not even through shim.h.
        for text in (inc('helpers/widgets/table.h'),
                     inc('helpers/store/shim.h')):
            with self.subTest(text):
                code, _, err = run({**GOOD, 'src/helpers/store/json.cpp': text})
                self.assertEqual(code, 1)
                self.assertIn('helpers/store may not use helpers/', err)

    def test_a_list_that_goes_round_or_names_no_module_fails(self):
        cases = [
            ('round', LAYERS.replace('platform:\n', 'platform: toolkit\n'),
             'edges go round: platform -> toolkit -> platform'),
            ('no module', LAYERS + 'tools: widgets\n',
             'tools: widgets is no module'),
            ('twice', LAYERS + 'toolkit:\n',
             'expected "module: modules" once per module'),
        ]
        for what, layers, says in cases:
            with self.subTest(what):
                code, _, err = run(GOOD, layers)
                self.assertEqual(code, 1)
                self.assertIn(says, err)

    def test_an_edge_no_include_uses_is_a_note(self):
        code, out, err = run(GOOD, LAYERS.replace('toolkit: platform',
                                                  'toolkit: platform\n'
                                                  'theme: toolkit'))
        self.assertEqual((code, err), (0, ''))
        self.assertEqual(out, 'note: theme: toolkit is allowed but not used\n')


if __name__ == '__main__':
    unittest.main()
