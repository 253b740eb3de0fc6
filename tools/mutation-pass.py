#!/usr/bin/env python3
"""A mutation pass: does the test suite notice a realistic one-line fault?

Applies one change at a time to the sources named, rebuilds, runs the CTest suite, and puts the
source back. The changes: a flipped comparison, a dropped negation, a swapped logical operator or
boolean result, an off-by-one, a deleted statement (a call such as a sync, a rename, a lock
setting, a timer start), one operand of && or || dropped, a changed constant, two arguments of a
call swapped, an early return removed.

A mutant meets the tests that can reach it: those of every program its build linked again, and
those that start one of these programs (a test built with its path); a test run by a script or
by cmake always does. A mutant is caught when the build succeeds, a test fails, fails again when re-run on the mutant,
and passes on the unmutated tree (each failing test is re-run once the source is back; a test that fails either way
proves nothing). A mutant that does not build is left out of the count, and so is one whose
source compiles to the same object file byte for byte (a line under another system's #if, or a
change the optimiser makes alike): it cannot change behaviour, and no suite is run for it.
A failing test is re-run by its name alone: a parameterised test's discovered name goes on with
its value's bytes, which change from one discovery to the next, and a pattern that finds no test
counts as a failure, never as a pass.

The rooms take turns (the first mutant of each room, then the second, ...), and the report is
written after every mutant, so a pass stopped early has judged every room alike and says so.

Usage: tools/mutation-pass.py [--build DIR] [--per-room N | --max N] [--seed S] [--jobs J]
                              [--first REGEX] [--list] [PATH ...]
  PATH        files or folders to mutate, .cpp and .h (default: backup/ cli/ files/ platform/
              pclink/ link/)
  --build     an already configured build folder (default: build-mutation, configured if missing)
  --per-room  the number of mutants to try in each top-level folder (default 40)
  --max       instead: the number of mutants in all, spread evenly over the candidates
  --seed      the sample's seed; by default a fresh one, printed and written to the report, so a
              score is never taken on a sample whose misses tests were written for
  --report    where the report goes (default tools/mutation-report.txt)
  --first     a ctest -R pattern run before the whole suite for each mutant (a mutant it misses
              still meets every test that can reach it before it is called missed)
  --list      print the candidates chosen and stop

It writes the report (every mutant with its result, and the tally per room) and prints the tally.
Run it on a clean work tree: it restores each file from its own copy, never from git.
"""
import argparse
import hashlib
import os
import random
import re
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_PATHS = ['backup', 'cli', 'files', 'platform', 'pclink', 'link']

# (name, pattern, replacement): each applied to one match on one line. The comparisons ask for
# a space on both sides, as the house style writes them, so template brackets
# (std::optional<X> y, a->b, a >> b) never match.
OPERATORS = [
    ('== to !=', r'(?<=\s)==(?=\s)', '!='),
    ('!= to ==', r'(?<=\s)!=(?=\s)', '=='),
    ('< to <=', r'(?<=\s)<(?=\s)', '<='),
    ('<= to <', r'(?<=\s)<=(?=\s)', '<'),
    ('> to >=', r'(?<=\s)>(?=\s)', '>='),
    ('>= to >', r'(?<=\s)>=(?=\s)', '>'),
    ('&& to ||', r'(?<=\s)&&(?=\s)', '||'),
    ('|| to &&', r'(?<=\s)\|\|(?=\s)', '&&'),
    ('true to false', r'\breturn true;', 'return false;'),
    ('false to true', r'\breturn false;', 'return true;'),
    ('drop !', r'\bif \(!(?!=)', 'if ('),
    ('+ 1 to - 1', r'\+ 1\b', '- 1'),
    ('- 1 to + 1', r'(?<=\s)- 1\b', '+ 1'),
]

SKIP_LINE = re.compile(r'^\s*(//|#|\*|/\*)|static_assert|Q_ASSERT|template\s*<|\bQ_OBJECT\b|'
                       r'^\s*(public|private|protected|signals|slots)\s*:')
STRING = re.compile(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)+\'')
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'static_cast', 'reinterpret_cast',
            'const_cast', 'dynamic_cast', 'decltype', 'alignof', 'noexcept', 'catch', 'co_return',
            'QStringLiteral', 'QLatin1String', 'QByteArrayLiteral', 'core_text', 'tr',
            'QT_TRANSLATE_NOOP', 'Q_UNUSED', 'defined'}
STATEMENT_START = re.compile(r'^(\s*)([A-Za-z_][\w:]*(?:(?:\.|->)[A-Za-z_]\w*)*)\s*\(')
CONSTANT = re.compile(r'(?<![\w.\'])(\d+)(?![\w.\'])')
# Files that compile only on another system: a mutant there would count as missed.
OTHER_PLATFORM = re.compile(r'_(win|mac|darwin)\.(cpp|h)$')
# A parameter of a declaration, not an argument: a type and a name, or a type alone.
PARAMETER = re.compile(r'^(const\s+)?[\w:<>]+(\s*[&*]+\s*|\s+)\w*$')
EARLY_IF = re.compile(r'\bif \((.*)\)\s*(\{)?\s*(return\b.*)?$')


def sources(paths):
    files = []
    for p in paths:
        full = os.path.join(ROOT, p)
        if os.path.isdir(full):
            for folder, _, names in sorted(os.walk(full)):
                for name in sorted(names):
                    if (name.endswith('.cpp') or name.endswith('.h')) and \
                            not OTHER_PLATFORM.search(name):
                        files.append(os.path.relpath(os.path.join(folder, name), ROOT))
        elif os.path.isfile(full):
            files.append(p)
    return files


def room_of(path):
    return path.split(os.sep)[0]


def blank_strings(line):
    code = STRING.sub(lambda m: ' ' * len(m.group(0)), line)
    cut = code.find('//')
    return code if cut < 0 else code[:cut] + ' ' * (len(code) - cut)


def matching_close(code, open_at):
    depth = 0
    for i in range(open_at, len(code)):
        if code[i] in '([{':
            depth += 1
        elif code[i] in ')]}':
            depth -= 1
            if depth == 0:
                return i
    return -1


def operand_bounds(code, at, width):
    """The operands either side of the logical operator at code[at:at + width]: (left start,
    right end), each operand ending at an unmatched bracket, another && or ||, or the line's
    start or end."""
    depth, i = 0, at - 1
    while i >= 0:
        c = code[i]
        if c in ')]':
            depth += 1
        elif c in '([':
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and (code[i - 1:i + 1] in ('&&', '||') or c in ';,?:=' and
                             code[i - 1:i + 1] not in ('::', '==', '!=', '<=', '>=') and
                             code[i:i + 2] not in ('::', '==')):
            break
        i -= 1
    left = i + 1
    depth, j = 0, at + width
    while j < len(code):
        c = code[j]
        if c in '([':
            depth += 1
        elif c in ')]':
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and (code[j:j + 2] in ('&&', '||') or c in ';,?' or
                             c == ':' and code[j:j + 2] != '::' and code[j - 1:j + 1] != '::'):
            break
        j += 1
    return left, j


def balanced(code):
    depth = 0
    for c in code:
        depth += 1 if c in '([{' else -1 if c in ')]}' else 0
        if depth < 0:
            return False
    return depth == 0


def dropped_operands(line, code):
    found = []
    stripped = code.strip()
    if not balanced(code.replace('{', ' ').replace('}', ' ')) or \
            stripped.endswith(('&&', '||')) or stripped.startswith(('&&', '||')):
        return found
    for match in re.finditer(r'(?<=\s)(&&|\|\|)(?=\s)', code):
        left, right = operand_bounds(code, match.start(), 2)
        lhs = code[left:match.start()].strip()
        rhs = code[match.end():right].strip()
        if not lhs or not rhs:
            continue
        # Keep the left: cut from the operator to the right operand's end.
        found.append((f'drop right of {match.group(1)}',
                      line[:match.start()].rstrip() + line[right:]))
        # Keep the right.
        start = left + (len(code[left:match.start()]) - len(code[left:match.start()].lstrip()))
        found.append((f'drop left of {match.group(1)}',
                      line[:start] + line[match.end():].lstrip()))
    return found


def deleted_statement(lines, number, code):
    """A call that stands alone as a statement on one line, deleted (an empty block in its
    place, so an if's body stays a body)."""
    before = [blank_strings(l).strip() for l in lines[:number - 1] if blank_strings(l).strip()]
    if before and not before[-1].endswith((';', '{', '}', ')', 'else', ':')):
        return []
    stripped = code.strip()
    if not stripped.endswith(');') or stripped.startswith('}'):
        return []
    head = STATEMENT_START.match(code)
    if not head or head.group(2).split('::')[-1] in KEYWORDS or '=' in code[:head.end()]:
        return []
    close = matching_close(code, head.end() - 1)
    if close < 0 or code[close + 1:].strip() != ';':
        return []
    return [('delete statement', head.group(1) + '{}')]


def changed_constants(line, code):
    found = []
    for match in CONSTANT.finditer(code):
        # An array's extent, a bit field's width or a version is rarely behaviour; a case label
        # or an enumerator's value often does not build changed.
        before = code[:match.start()].rstrip()
        if before.endswith('case') or before.endswith('[') or before.endswith(':'):
            continue
        # A pure virtual function's "= 0" is no constant.
        if 'virtual' in code and before.endswith('=') and code[match.end():].strip() == ';':
            continue
        value = int(match.group(1))
        new = 1 if value == 0 else 0 if value == 1 else value + 1
        found.append(('change constant',
                      line[:match.start()] + str(new) + line[match.end():]))
    return found


def swapped_arguments(line, code):
    found = []
    for match in re.finditer(r'\b([A-Za-z_]\w*)\(', code):
        if match.group(1) in KEYWORDS:
            continue
        open_at = match.end() - 1
        close = matching_close(code, open_at)
        if close < 0:
            continue
        inner = code[open_at + 1:close]
        commas, depth = [], 0
        for i, c in enumerate(inner):
            if c in '([{<':
                depth += 1 if c != '<' or i and inner[i - 1] not in ' ' else 0
            elif c in ')]}':
                depth -= 1
            elif c == ',' and depth == 0:
                commas.append(i)
        if len(commas) != 1:
            continue
        a = line[open_at + 1:open_at + 1 + commas[0]].strip()
        b = line[open_at + 2 + commas[0]:close].strip()
        if not a or not b or a == b or '{' in a or '{' in b or PARAMETER.match(a) or \
                PARAMETER.match(b):
            continue
        found.append(('swap arguments', line[:open_at + 1] + b + ', ' + a + line[close:]))
    return found


def removed_early_returns(lines, number, code):
    """An `if (...)` whose body returns at once (on the line, or the first of the next), made
    never to return."""
    match = EARLY_IF.search(code)
    if not match:
        return []
    condition_open = code.find('(', match.start())
    close = matching_close(code, condition_open)
    if close < 0:
        return []
    rest = code[close + 1:].strip()
    body_returns = rest.startswith('return')
    if not body_returns and rest in ('', '{') and number < len(lines):
        body_returns = lines[number].strip().startswith('return')
    if not body_returns:
        return []
    line = lines[number - 1]
    return [('remove early return', line[:condition_open + 1] + 'false' + line[close:])]


def candidates(files):
    found = []
    for path in files:
        with open(os.path.join(ROOT, path), encoding='utf-8') as f:
            lines = f.read().split('\n')
        for number, line in enumerate(lines, 1):
            if SKIP_LINE.search(line):
                continue
            code = blank_strings(line)
            if not code.strip():
                continue
            mutants = []
            for name, pattern, replacement in OPERATORS:
                for match in re.finditer(pattern, code):
                    mutants.append((name, line[:match.start()] + replacement + line[match.end():]))
            mutants += dropped_operands(line, code)
            mutants += deleted_statement(lines, number, code)
            mutants += changed_constants(line, code)
            mutants += swapped_arguments(line, code)
            mutants += removed_early_returns(lines, number, code)
            for name, mutated in mutants:
                if mutated != line:
                    found.append((path, number, name, line, mutated))
    return found


def run(command, timeout):
    try:
        done = subprocess.run(command, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, text=True)
        return done.returncode, done.stdout
    except subprocess.TimeoutExpired as e:
        return None, (e.stdout or b'').decode() if isinstance(e.stdout, bytes) else (e.stdout or '')


def failed_tests(out):
    """The tests ctest lists after "The following tests FAILED:", each line "  721 - NAME (STATUS)"
    whatever the status (Failed, Timeout, SEGFAULT, INTERRUPT, NUMERICAL, OTHER_FAULT, ...); a
    parameterised test's NAME goes on with its value ("  # GetParam() = ..."), which is left off."""
    listed = out.split('The following tests FAILED:', 1)
    if len(listed) < 2:
        return []
    return re.findall(r'^\s*\d+ - (\S+).*\([^()]*\)\s*$', listed[1], re.M)


def exact_test(name):
    """A ctest -R pattern for the one test called name. The discovered name of a parameterised
    test goes on with its value ("Cases/Suite.Name/row  # GetParam() = 40-byte object <...>"),
    whose bytes differ from one discovery to the next, so only the part before it is matched."""
    return '^' + re.escape(name) + '( +#.*)?$'


def rerun(build, test, timeout=900):
    """Runs the one test again; a pattern that finds no test fails rather than passes."""
    return run(['ctest', '--test-dir', build, '--timeout', '300', '--no-tests=error', '-R',
                exact_test(test)], timeout)[0]


def objects_of(build, path):
    """The object files the build makes from one source, by CMake's naming: a source of the
    folder D compiled into D's target T is D/CMakeFiles/T.dir/NAME.o."""
    if not path.endswith('.cpp'):
        return []
    folder, name = os.path.split(path)
    dirs = os.path.join(build, folder, 'CMakeFiles')
    if not os.path.isdir(dirs):
        return []
    return sorted(os.path.join(dirs, d, name + '.o') for d in os.listdir(dirs)
                  if d.endswith('.dir') and os.path.isfile(os.path.join(dirs, d, name + '.o')))


def digest_of(files):
    digests = []
    for name in files:
        with open(name, 'rb') as f:
            digests.append(hashlib.sha256(f.read()).hexdigest())
    return digests


LINKED = re.compile(r'Linking \w+ executable (\S+)')


def linked_programs(build, out):
    """The programs a build's output says it linked again, as absolute paths."""
    return {os.path.normpath(os.path.join(build, p)) for p in LINKED.findall(out)}


def is_program(path):
    try:
        with open(path, 'rb') as f:
            return f.read(4) == b'\x7fELF'
    except OSError:
        return False


def suite_of(build):
    """Every test of the build: its number (as ctest -I counts), name, command and properties."""
    code, out = run(['ctest', '--test-dir', build, '--show-only=json-v1'], 600)
    if code != 0:
        return None
    import json
    listed = json.loads(out[out.index('{'):])['tests']
    return [(number, t['name'], t.get('command', []), json.dumps(t.get('properties', [])))
            for number, t in enumerate(listed, 1)]


def programs_started_by(build, tests):
    """For each test program the build made, the build's programs whose paths it holds (a test
    that starts korinte-cli or korinte-sim is built with its path): holding them is what reaching
    them takes."""
    programs = set()
    for folder, dirs, names in os.walk(build):
        dirs[:] = [d for d in dirs if d != 'CMakeFiles']
        programs |= {os.path.join(folder, n) for n in names
                     if os.access(os.path.join(folder, n), os.X_OK) and
                     is_program(os.path.join(folder, n))}
    started = {}
    for _, _, command, _ in tests:
        if command and command[0] in programs and command[0] not in started:
            with open(command[0], 'rb') as f:
                held = f.read()
            started[command[0]] = {p for p in programs if p.encode() in held}
    return started


def tests_that_reach(tests, started, relinked):
    """The numbers of the tests that can meet a mutant linked into the programs relinked: a test
    whose program is one of them, names one, or holds one's path to start it. A test run by a
    script or by cmake always counts, since what it reads cannot be told from here."""
    reach = []
    for number, _, command, properties in tests:
        program = command[0] if command else ''
        text = ' '.join(command[1:]) + properties
        held = started.get(program)
        if held is None or program in relinked or any(p in text for p in relinked) or \
                held & relinked:
            reach.append(number)
    return reach


def choose(everything, args, seed):
    random.Random(seed).shuffle(everything)
    if args.max is not None:
        chosen = everything[:args.max]
    else:
        per_room = {}
        chosen = []
        for c in everything:
            room = room_of(c[0])
            if per_room.get(room, 0) < args.per_room:
                per_room[room] = per_room.get(room, 0) + 1
                chosen.append(c)
    # The rooms take turns, each in the order of its files, so a pass cut short by the clock has
    # judged every room alike.
    by_room = {}
    for c in sorted(chosen, key=lambda c: (c[0], c[1], c[2])):
        by_room.setdefault(room_of(c[0]), []).append(c)
    turns = []
    for turn in range(max((len(v) for v in by_room.values()), default=0)):
        turns += [v[turn] for _, v in sorted(by_room.items()) if turn < len(v)]
    return turns


def main():
    # SIGTERM unwinds like Ctrl-C, so the file being mutated is always put back.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    parser = argparse.ArgumentParser(add_help=True)
    parser.add_argument('paths', nargs='*', default=DEFAULT_PATHS)
    parser.add_argument('--build', default='build-mutation')
    parser.add_argument('--per-room', type=int, default=40)
    parser.add_argument('--max', type=int, default=None)
    parser.add_argument('--seed', type=int, default=None)
    parser.add_argument('--jobs', type=int, default=min(6, os.cpu_count() or 2))
    parser.add_argument('--report', default=os.path.join(ROOT, 'tools', 'mutation-report.txt'))
    parser.add_argument('--list', action='store_true')
    parser.add_argument('--first', default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else int.from_bytes(os.urandom(4), 'big')

    chosen = choose(candidates(sources(args.paths)), args, seed)
    print(f'seed {seed}: {len(chosen)} mutants', flush=True)
    if args.list:
        for path, number, name, _, mutated in chosen:
            print(f'{path}:{number}: {name}: {mutated.strip()}')
        return 0

    build = os.path.join(ROOT, args.build)
    jobs = str(args.jobs)
    if not os.path.isdir(build):
        code, out = run(['cmake', '-S', '.', '-B', build, '-G', 'Ninja',
                         '-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DKORINTE_WERROR=ON'], 600)
        if code != 0:
            print(out)
            return 2
    code, out = run(['cmake', '--build', build, '-j', jobs], 3600)
    if code != 0:
        print('the unmutated tree does not build:\n' + out[-3000:])
        return 2
    code, out = run(['ctest', '--test-dir', build, '-j', jobs, '--timeout', '300'], 3600)
    if code != 0:
        # A timing test may fail once on a loaded machine: only a failure that stays counts.
        code, again = run(['ctest', '--test-dir', build, '--timeout', '300', '--rerun-failed'],
                          1800)
        if code != 0:
            print('the unmutated suite fails; fix it first:\n' + again[-3000:])
            return 2
        print('failed once, passed when re-run: ' + ', '.join(failed_tests(out)), flush=True)

    # A mutant whose source compiles to the same object, byte for byte, cannot change behaviour
    # (a line under another system's #if, or code the optimiser makes alike): no suite is run.
    suite = suite_of(build)
    starts = programs_started_by(build, suite) if suite else {}
    clean_objects = {path: digest_of(objects_of(build, path)) for path in {c[0] for c in chosen}}
    report = []
    tally = {}  # room -> [caught, missed, unbuilt, unproven, same object]
    for index, (path, number, name, original, mutated) in enumerate(chosen, 1):
        full = os.path.join(ROOT, path)
        counts = tally.setdefault(room_of(path), [0, 0, 0, 0, 0])
        with open(full, encoding='utf-8') as f:
            text = f.read()
        lines = text.split('\n')
        lines[number - 1] = mutated
        started = time.time()
        failing = []
        try:
            with open(full, 'w', encoding='utf-8') as f:
                f.write('\n'.join(lines))
            code, built = run(['cmake', '--build', build, '-j', jobs], 1800)
            if code != 0:
                verdict = 'does not build'
                counts[2] += 1
            elif clean_objects[path] and digest_of(objects_of(build, path)) == clean_objects[path]:
                verdict = 'cannot change behaviour: its object is the same, byte for byte'
                counts[4] += 1
            else:
                code, out = 0, ''
                if args.first:
                    # The tests nearest the room first: a mutant most of them catch costs
                    # seconds; one they miss still meets the whole suite below.
                    code, out = run(['ctest', '--test-dir', build, '-j', jobs, '--timeout',
                                     '300', '--stop-on-failure', '-R', args.first], 3600)
                if code == 0:
                    # Only the tests that can reach the mutant: those of the programs linked
                    # again, and those that start one of them. The whole suite when the build
                    # cannot say.
                    now = suite_of(build) or suite
                    reach = tests_that_reach(now, starts, linked_programs(build, built)) \
                        if now else None
                    only = ['-I', '0,0,0,' + ','.join(map(str, reach))] if reach else []
                    code, out = run(['ctest', '--test-dir', build, '-j', jobs, '--timeout',
                                     '300', '--stop-on-failure'] + only, 3600)
                if code == 0:
                    verdict = 'MISSED'
                    counts[1] += 1
                else:
                    named = failed_tests(out)
                    # A test that failed once under load and passes when run again on the same
                    # mutant proves nothing either.
                    failing = [t for t in named if rerun(build, t) != 0]
                    if not named:
                        unread = out.strip().split('\n')[-12:]
                        print('ctest named no failing test; its last lines:\n  ' +
                              '\n  '.join(unread), flush=True)
                        failing = ['?']
                    elif not failing:
                        failing = ['passed again: ' + ', '.join(named[:3])]
        finally:
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
        if failing:
            # Only a test that passes on the unmutated tree proves the kill.
            run(['cmake', '--build', build, '-j', jobs], 1800)
            proven = []
            for test in failing:
                if test == '?' or test.startswith('passed again: '):
                    continue
                if rerun(build, test) == 0:
                    proven.append(test)
            if proven:
                verdict = 'caught by ' + ', '.join(proven[:3])
                counts[0] += 1
            elif failing == ['?']:
                verdict = 'UNPROVEN: the suite failed, but names no failing test to re-run'
                counts[3] += 1
            elif failing[0].startswith('passed again: '):
                verdict = 'UNPROVEN: failed ' + failing[0][len('passed again: '):] + \
                    ', which passed when re-run on the mutant'
                counts[3] += 1
            else:
                verdict = 'UNPROVEN: failed ' + ', '.join(failing[:3]) + \
                    ', which also fail(s) unmutated'
                counts[3] += 1
        line = f'{path}:{number}: {name}: {mutated.strip()}  -> {verdict} ' \
               f'({time.time() - started:.0f} s)'
        print(f'[{index}/{len(chosen)}] {line}', flush=True)
        report.append(line)
        # Written after every mutant, so a pass stopped early still leaves its tally.
        write_report(args.report, seed, tally, report, f'{index} of {len(chosen)} judged')
    # Leave the build matching the sources again.
    run(['cmake', '--build', build, '-j', jobs], 3600)
    summary, rows = write_report(args.report, seed, tally, report, None)
    print(summary)
    print('\n'.join(rows))
    return 0


def write_report(path, seed, tally, report, progress):
    rows = []
    all_caught = all_tried = 0
    for room in sorted(tally):
        caught, missed, unbuilt, unproven, same = tally[room]
        tried = caught + missed
        all_caught += caught
        all_tried += tried
        share = f'{100.0 * caught / tried:.0f} %' if tried else '-'
        rows.append(f'{room:10} {caught:4} of {tried:4} caught ({share}), {unbuilt} did not build, '
                    f'{unproven} unproven, {same} the same object')
    share = f'{100.0 * all_caught / all_tried:.0f} %' if all_tried else '-'
    summary = f'seed {seed}: {all_caught} of {all_tried} mutants caught ({share})'
    if progress:
        summary += f', so far ({progress})'
    with open(path, 'w', encoding='utf-8') as f:
        f.write(summary + '\n\n' + '\n'.join(rows) + '\n\n' + '\n'.join(report) + '\n')
    return summary, rows


if __name__ == '__main__':
    sys.exit(main())
