#!/usr/bin/env python3
"""Fails when a logic room builds text for people, which only the front ends word.

It looks at the string literals of the rooms below: one that holds a character outside ASCII
(the window's Japanese) or a text marked for a catalogue (core_text, tr, translate,
QT_TRANSLATE_NOOP) is reported with its file and line. Comments are not looked at.

Not yet covered, since they still hold the window's words: settings/ (the environment
panel's port test lines), session/ (the lists of the environment panel's choices) and runner/
(the bench's closing lines and questions).

With --expected FILE the run passes when its findings are exactly the lines of FILE: the
check proves itself on a tree that breaks the rule (tests/layering/words_broken).
"""
import os
import re
import sys

ROOMS = ['services', 'files', 'link', 'pclink', 'datacomm', 'backup']
# The marker itself, which names the catalogue context and carries no text.
ALLOWED = {'services/core_text.h'}
MARKER = re.compile(r'\b(core_text|tr|translate|QT_TRANSLATE_NOOP)\s*\($')


def literals(text):
    """(line, literal, code before it on the line) for each string literal outside comments."""
    i, line, found = 0, 1, []
    code = ''
    while i < len(text):
        c = text[i]
        if text.startswith('//', i):
            while i < len(text) and text[i] != '\n':
                i += 1
            continue
        if text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = len(text) if end < 0 else end + 2
            line += text.count('\n', i, end)
            i = end
            continue
        if c == "'":
            j = i + 1
            while j < len(text) and text[j] != "'":
                j += 2 if text[j] == '\\' else 1
            code += text[i:j + 1]
            i = j + 1
            continue
        if c == '"':
            j = i + 1
            while j < len(text) and text[j] != '"':
                j += 2 if text[j] == '\\' else 1
            found.append((line, text[i + 1:j], code.rstrip()))
            code += '""'
            i = j + 1
            continue
        if c == '\n':
            line += 1
            code = ''
        else:
            code += c
        i += 1
    return found


def findings(root):
    out = []
    for room in ROOMS:
        folder = os.path.join(root, room)
        for dirpath, _, names in os.walk(folder):
            for name in sorted(names):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                if rel in ALLOWED:
                    continue
                with open(path, encoding='utf-8') as f:
                    text = f.read()
                for line, literal, before in literals(text):
                    if any(ord(ch) > 127 for ch in literal):
                        out.append(f'{rel}:{line}: text outside ASCII: "{literal}"')
                    elif MARKER.search(before):
                        out.append(f'{rel}:{line}: a text marked for a catalogue: "{literal}"')
    return sorted(out)


def main():
    args = sys.argv[1:]
    expected = None
    if len(args) >= 2 and args[0] == '--expected':
        expected, args = args[1], args[2:]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = findings(root)
    if expected is not None:
        with open(expected, encoding='utf-8') as f:
            want = sorted(l for l in f.read().splitlines() if l)
        if found == want:
            return 0
        print('expected:\n  ' + '\n  '.join(want) + '\nfound:\n  ' + '\n  '.join(found))
        return 1
    for f in found:
        print(f)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
