#!/usr/bin/env python3
"""The mutation pass's own parts: reading ctest's failures, re-running one test by its name, the
rooms' turns and the objects a source compiles to."""
import importlib.util
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, '..', '..', 'tools', 'mutation-pass.py')
loader = importlib.util.spec_from_file_location('mutation_pass', TOOL)
mutation_pass = importlib.util.module_from_spec(loader)
loader.loader.exec_module(mutation_pass)

PARAMETERISED = ('Cases/SettingsReading.AppliesTheReadingRule/only_speed  # GetParam() = '
                 '40-byte object <1F-DB 51-F8 FA-55 00-00>')


def ctest_project(folder, tests):
    """A CTest folder without CMake: each (name, passes) becomes a test of that name."""
    with open(os.path.join(folder, 'CTestTestfile.cmake'), 'w', encoding='utf-8') as f:
        for name, passes in tests:
            command = shutil.which('true' if passes else 'false')
            f.write(f'add_test([=[{name}]=] "{command}")\n')


class FailedTests(unittest.TestCase):
    def test_reads_every_kind_of_failure_and_no_passed_test(self):
        out = '\n'.join([
            '  1/3 Test  #19: Plain.Passes ..........   Passed    0.01 sec',
            'The following tests FAILED:',
            '\t 12 - Suite.Plain (Failed)',
            '\t 19 - ' + PARAMETERISED + ' (Failed)',
            '\t 20 - Cells/Matrix.Cell/get_x  # GetParam() = (1, "a)b") (Timeout)',
            '\t 21 - Crash.Test (SEGFAULT)',
            '\t 22 - Abort.Test (Subprocess aborted)',
            '\t 23 - Signal.Interrupt (INTERRUPT)',
            '\t 24 - Signal.Fpe (NUMERICAL)',
            '\t1025 - Signal.Other (OTHER_FAULT)',
            'Errors while running CTest',
        ])
        self.assertEqual(mutation_pass.failed_tests(out), [
            'Suite.Plain', 'Cases/SettingsReading.AppliesTheReadingRule/only_speed',
            'Cells/Matrix.Cell/get_x', 'Crash.Test', 'Abort.Test', 'Signal.Interrupt',
            'Signal.Fpe', 'Signal.Other'])

    def test_a_passing_run_names_no_test(self):
        out = '\n'.join([
            '  1/2 Test  #19: Plain.Passes (with words) ...   Passed    0.01 sec',
            '  2/2 Test  #20: Other.Passes ...   Passed    0.01 sec',
            '100% tests passed, 0 tests failed out of 2',
        ])
        self.assertEqual(mutation_pass.failed_tests(out), [])


class RerunByName(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def test_the_one_test_named_is_run_whatever_value_its_name_carries(self):
        cases = [
            # (tests in the project, the name read from the failure, re-run passes)
            ([(PARAMETERISED, True)],
             'Cases/SettingsReading.AppliesTheReadingRule/only_speed', True),
            ([(PARAMETERISED, False)],
             'Cases/SettingsReading.AppliesTheReadingRule/only_speed', False),
            ([('Suite.Plain', True)], 'Suite.Plain', True),
            ([('Suite.Plain', False)], 'Suite.Plain', False),
            # A sibling whose name begins alike is not run in its place.
            ([('Rows/Suite.Case/1', False), ('Rows/Suite.Case/10', True)], 'Rows/Suite.Case/1',
             False),
            ([('Suite.CaseLonger', True)], 'Suite.Case', False),
            # A name that finds no test proves nothing, so it never passes.
            ([('Other.Test', True)], 'Suite.Gone', False),
        ]
        for tests, name, passes in cases:
            with self.subTest(name=name, tests=tests):
                ctest_project(self.folder, tests)
                self.assertEqual(mutation_pass.rerun(self.folder, name, 60) == 0, passes)


class Turns(unittest.TestCase):
    def test_the_rooms_take_turns_each_in_the_order_of_its_files(self):
        everything = [('link/b.cpp', 3, 'x', '', ''), ('files/a.cpp', 9, 'x', '', ''),
                      ('link/a.cpp', 7, 'x', '', ''), ('files/a.cpp', 2, 'x', '', ''),
                      ('link/a.cpp', 1, 'x', '', '')]

        class Args:
            max = None
            per_room = 40

        chosen = mutation_pass.choose(list(everything), Args, 1)
        self.assertEqual([(c[0], c[1]) for c in chosen], [
            ('files/a.cpp', 2), ('link/a.cpp', 1), ('files/a.cpp', 9), ('link/a.cpp', 7),
            ('link/b.cpp', 3)])


class Objects(unittest.TestCase):
    def test_a_source_is_found_in_every_target_of_its_folder_and_a_header_in_none(self):
        build = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, build)
        for target in ('korinte_files.dir', 'other.dir'):
            os.makedirs(os.path.join(build, 'files', 'CMakeFiles', target))
            with open(os.path.join(build, 'files', 'CMakeFiles', target, 'disk_sync.cpp.o'),
                      'wb') as f:
                f.write(target.encode())
        found = mutation_pass.objects_of(build, os.path.join('files', 'disk_sync.cpp'))
        self.assertEqual([os.path.relpath(p, build) for p in found], [
            os.path.join('files', 'CMakeFiles', 'korinte_files.dir', 'disk_sync.cpp.o'),
            os.path.join('files', 'CMakeFiles', 'other.dir', 'disk_sync.cpp.o')])
        self.assertEqual(mutation_pass.objects_of(build, os.path.join('files', 'disk_sync.h')),
                         [])
        self.assertEqual(mutation_pass.objects_of(build, os.path.join('files', 'gone.cpp')), [])
        before = mutation_pass.digest_of(found)
        with open(found[1], 'ab') as f:
            f.write(b'!')
        self.assertNotEqual(mutation_pass.digest_of(found), before)


class TestsThatReach(unittest.TestCase):
    """A mutant meets the tests of every program linked again, the tests that start one of them,
    and every test run by a script; no other."""

    def setUp(self):
        self.build = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.build)
        self.cli = self.program('cli/korinte-cli', b'')
        self.sim = self.program('sim/korinte-sim', b'')
        self.unit = self.program('tests/link/link_tests', b'')
        self.process = self.program('tests/cli/cli_tests', (self.cli + '\0' + self.sim).encode())
        os.makedirs(os.path.join(self.build, 'CMakeFiles'))
        self.program('CMakeFiles/probe', b'')
        self.tests = [
            (1, 'Link.Unit', [self.unit, '--gtest_filter=Link.Unit'], '[]'),
            (2, 'Cli.Process', [self.process, '--gtest_filter=Cli.Process'], '[]'),
            (3, 'layering', ['/usr/bin/cmake', '-P', 'check.cmake'], '[]'),
            (4, 'corpus', [self.unit, os.path.join(self.build, 'corpus')], '[]'),
            (5, 'sim.help', [self.unit, self.sim + ' --help'], '[]'),
        ]
        self.started = mutation_pass.programs_started_by(self.build, self.tests)

    def program(self, path, body):
        full = os.path.join(self.build, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'wb') as f:
            f.write(b'\x7fELF' + body)
        os.chmod(full, 0o755)
        return full

    def test_a_test_program_holds_the_programs_it_starts(self):
        self.assertEqual(self.started, {self.unit: set(), self.process: {self.cli, self.sim}})

    def test_each_relinked_set_reaches_its_tests(self):
        cases = [
            ('the link room, in every program', {self.unit, self.process, self.cli, self.sim},
             [1, 2, 3, 4, 5]),
            ('korinte-cli alone', {self.cli}, [2, 3]),
            ('korinte-sim alone', {self.sim}, [2, 3, 5]),
            ('the unit tests alone', {self.unit}, [1, 3, 4, 5]),
            ('nothing linked again', set(), [3]),
        ]
        for what, relinked, reached in cases:
            with self.subTest(what):
                self.assertEqual(
                    mutation_pass.tests_that_reach(self.tests, self.started, relinked), reached)

    def test_the_programs_linked_are_read_from_the_builds_output(self):
        out = '\n'.join([
            '[1/4] Building CXX object cli/CMakeFiles/korinte_cli.dir/cli_options.cpp.o',
            '[2/4] Linking CXX static library cli/libkorinte_cli.a',
            '[3/4] Linking CXX executable cli/korinte-cli',
            '[4/4] Linking CXX executable tests/cli/cli_tests',
        ])
        self.assertEqual(mutation_pass.linked_programs(self.build, out), {self.cli, self.process})


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
