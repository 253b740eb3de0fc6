#!/usr/bin/env python3
"""A mutation pass: does the test suite notice a realistic one-line fault?

Applies one change at a time to the sources named (a flipped comparison, a dropped negation, a
swapped boolean result, an off-by-one, a removed early return), rebuilds, runs the CTest suite,
and puts the source back. A mutant is caught when the build succeeds and a test fails; one that
does not build is left out of the count.

Usage: tools/mutation-pass.py [--build DIR] [--max N] [--seed S] [--jobs J] [--list] [PATH ...]
  PATH     files or folders to mutate (default: backup/ cli/ files/ platform/qt_serial_port.cpp)
  --build  an already configured build folder (default: build-mutation, configured if missing)
  --max    the number of mutants to try, spread evenly over the candidates (default 60)
  --list   print the candidates chosen and stop

It writes tools/mutation-report.txt (every mutant with its result) and prints the tally. Run it
on a clean work tree: it restores each file from its own copy, never from git.
"""
import argparse
import os
import random
import re
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_PATHS = ['backup', 'cli', 'files', 'platform/qt_serial_port.cpp']

# (name, pattern, replacement): each applied to one match on one line.
OPERATORS = [
    ('== to !=', r'(?<![=!<>])==(?!=)', '!='),
    ('!= to ==', r'!=', '=='),
    ('< to <=', r'(?<![<-])<(?![<=])(?=\s)', '<='),
    ('<= to <', r'<=', '<'),
    ('> to >=', r'(?<![->])>(?![>=])(?=\s)', '>='),
    ('>= to >', r'>=', '>'),
    ('&& to ||', r'&&', '||'),
    ('|| to &&', r'\|\|', '&&'),
    ('true to false', r'\breturn true;', 'return false;'),
    ('false to true', r'\breturn false;', 'return true;'),
    ('drop !', r'if \(!(?!=)', 'if ('),
    ('+ 1 to - 1', r'\+ 1\b', '- 1'),
    ('- 1 to + 1', r'- 1\b', '+ 1'),
]

SKIP_LINE = re.compile(r'^\s*(//|#include|\*|/\*)|static_assert|Q_ASSERT|template\s*<')


def sources(paths):
    files = []
    for p in paths:
        full = os.path.join(ROOT, p)
        if os.path.isdir(full):
            for name in sorted(os.listdir(full)):
                if name.endswith('.cpp'):
                    files.append(os.path.join(p, name))
        elif os.path.isfile(full):
            files.append(p)
    return files


def candidates(files):
    found = []
    for path in files:
        with open(os.path.join(ROOT, path), encoding='utf-8') as f:
            lines = f.read().split('\n')
        for number, line in enumerate(lines, 1):
            if SKIP_LINE.search(line) or '"' in line and line.count('"') >= 2 and \
                    re.sub(r'"(?:[^"\\]|\\.)*"', '', line).strip() == '':
                continue
            code = re.sub(r'"(?:[^"\\]|\\.)*"', lambda m: ' ' * len(m.group(0)), line)
            code = code.split('//')[0]
            for name, pattern, replacement in OPERATORS:
                for match in re.finditer(pattern, code):
                    mutated = line[:match.start()] + replacement + line[match.end():]
                    found.append((path, number, name, line, mutated))
    return found


def run(command, timeout):
    try:
        done = subprocess.run(command, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, text=True)
        return done.returncode, done.stdout
    except subprocess.TimeoutExpired as e:
        return None, (e.stdout or b'').decode() if isinstance(e.stdout, bytes) else (e.stdout or '')


def main():
    # SIGTERM unwinds like Ctrl-C, so the file being mutated is always put back.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    parser = argparse.ArgumentParser(add_help=True)
    parser.add_argument('paths', nargs='*', default=DEFAULT_PATHS)
    parser.add_argument('--build', default='build-mutation')
    parser.add_argument('--max', type=int, default=60)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--jobs', type=int, default=os.cpu_count() or 2)
    parser.add_argument('--list', action='store_true')
    args = parser.parse_args()

    everything = candidates(sources(args.paths))
    random.Random(args.seed).shuffle(everything)
    chosen = sorted(everything[:args.max], key=lambda c: (c[0], c[1]))
    if args.list:
        for path, number, name, _, mutated in chosen:
            print(f'{path}:{number}: {name}: {mutated.strip()}')
        return 0

    build = os.path.join(ROOT, args.build)
    if not os.path.isdir(build):
        code, out = run(['cmake', '-S', '.', '-B', build, '-G', 'Ninja',
                         '-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DKORINTE_WERROR=ON'], 600)
        if code != 0:
            print(out)
            return 2
    code, out = run(['cmake', '--build', build, '-j', str(args.jobs)], 3600)
    if code != 0:
        print('the unmutated tree does not build:\n' + out[-3000:])
        return 2
    code, out = run(['ctest', '--test-dir', build, '-j', str(args.jobs), '--timeout', '120'], 1800)
    if code != 0:
        print('the unmutated suite fails; fix it first:\n' + out[-3000:])
        return 2

    report = []
    caught = missed = unbuilt = 0
    for index, (path, number, name, original, mutated) in enumerate(chosen, 1):
        full = os.path.join(ROOT, path)
        with open(full, encoding='utf-8') as f:
            text = f.read()
        lines = text.split('\n')
        lines[number - 1] = mutated
        started = time.time()
        try:
            with open(full, 'w', encoding='utf-8') as f:
                f.write('\n'.join(lines))
            code, _ = run(['cmake', '--build', build, '-j', str(args.jobs)], 1800)
            if code != 0:
                verdict = 'does not build'
                unbuilt += 1
            else:
                code, out = run(['ctest', '--test-dir', build, '-j', str(args.jobs),
                                 '--timeout', '120', '--stop-on-failure'], 1800)
                if code == 0:
                    verdict = 'MISSED'
                    missed += 1
                else:
                    failed = re.findall(r'\d+ - (\S+) \((?:Failed|Timeout|Subprocess|SEGFAULT|Exception)', out)
                    verdict = 'caught by ' + (', '.join(failed[:3]) or 'a time-out')
                    caught += 1
        finally:
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
        line = f'{path}:{number}: {name}: {mutated.strip()}  -> {verdict} ({time.time() - started:.0f} s)'
        print(f'[{index}/{len(chosen)}] {line}', flush=True)
        report.append(line)
    # Leave the build matching the sources again.
    run(['cmake', '--build', build, '-j', str(args.jobs)], 3600)

    tried = caught + missed
    summary = (f'{caught} of {tried} mutants caught ({100.0 * caught / tried:.0f} %), '
               f'{unbuilt} did not build') if tried else 'no mutant built'
    with open(os.path.join(ROOT, 'tools', 'mutation-report.txt'), 'w', encoding='utf-8') as f:
        f.write(summary + '\n\n' + '\n'.join(report) + '\n')
    print(summary)
    return 0


if __name__ == '__main__':
    sys.exit(main())
