#!/usr/bin/env python3
"""Brings korinte-cli's two catalogues up to date with the texts of the sources.

cli/translations/korinte-cli_ja.ts: the command line's own texts, English, with their Japanese.
They are marked in cli/*.cpp with tr("..."), QT_TRANSLATE_NOOP("korinte-cli", "...") or
QCoreApplication::translate("korinte-cli", "..."), all in the context "korinte-cli".

cli/translations/korinte-core_en.ts: the logic's texts (the window's Japanese), with the English
korinte-cli shows outside a Japanese locale. They are marked in the logic rooms with
core_text("...") or QT_TRANSLATE_NOOP("korinte", "..."), in the context "korinte".

New texts are added unfinished, texts no longer in the sources are marked vanished, and every
translation already made is kept. Fill in the new ones with Qt Linguist or by hand.

With --check nothing is written: the run fails when a catalogue is not up to date with the
sources or a text has no translation.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LITERAL = r'"((?:[^"\\]|\\.)*)"'
LOGIC_ROOMS = ['services', 'files', 'settings', 'link', 'pclink', 'datacomm', 'backup', 'session']


class Catalogue:
    def __init__(self, ts, context, language, source_language, patterns, marker):
        self.ts = os.path.join(ROOT, 'cli', 'translations', ts)
        self.context = context
        self.language = language
        self.source_language = source_language
        self.patterns = patterns
        # The text, and the disambiguation that may follow it as a second literal: one source
        # text with two meanings gets one translation for each.
        self.marked = re.compile(marker + r'\s*((?:' + LITERAL + r'\s*)+)(?:,\s*' + LITERAL + r')?')


CATALOGUES = [
    Catalogue('korinte-cli_ja.ts', 'korinte-cli', 'ja_JP', None, ['cli/*.cpp'],
              r'(?:\btr\(|QT_TRANSLATE_NOOP\(\s*"korinte-cli"\s*,|'
              r'translate\(\s*"korinte-cli"\s*,)'),
    Catalogue('korinte-core_en.ts', 'korinte', 'en', 'ja_JP',
              [room + '/*.' + ext for room in LOGIC_ROOMS for ext in ('cpp', 'h')],
              r'(?:\bcore_text\(|QT_TRANSLATE_NOOP\(\s*"korinte"\s*,|'
              r'translate\(\s*"korinte"\s*,)'),
]


ESCAPES = {'n': '\n', 't': '\t', 'r': '\r', '"': '"', '\\': '\\', "'": "'"}


def unescape(text):
    """The text a C++ string literal holds (the escapes the sources use)."""
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(0)), text)


def source_texts(catalogue):
    texts = []
    for pattern in catalogue.patterns:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            with open(path, encoding='utf-8') as f:
                code = f.read()
            for match in catalogue.marked.finditer(code):
                text = unescape(''.join(re.findall(LITERAL, match.group(1))))
                comment = None if match.group(3) is None else unescape(match.group(3))
                if (text, comment) not in texts:
                    texts.append((text, comment))
    return texts


def known_translations(catalogue):
    if not os.path.exists(catalogue.ts):
        return {}
    known = {}
    for message in ET.parse(catalogue.ts).getroot().iter('message'):
        translation = message.find('translation')
        if translation is not None and translation.text and translation.get('type') in (
                None, 'vanished'):
            known[(message.findtext('source'), message.findtext('comment'))] = translation.text
    return known


def catalogue_text(catalogue, texts, known):
    attributes = {'version': '2.1', 'language': catalogue.language}
    if catalogue.source_language:
        attributes['sourcelanguage'] = catalogue.source_language
    root = ET.Element('TS', attributes)
    context = ET.SubElement(root, 'context')
    ET.SubElement(context, 'name').text = catalogue.context
    missing = []
    def add_message(key):
        message = ET.SubElement(context, 'message')
        ET.SubElement(message, 'source').text = key[0]
        if key[1] is not None:
            ET.SubElement(message, 'comment').text = key[1]
        return message

    for key in texts:
        translation = ET.SubElement(add_message(key), 'translation')
        if key in known:
            translation.text = known[key]
        else:
            translation.set('type', 'unfinished')
            missing.append(key[0] if key[1] is None else f'{key[0]} ({key[1]})')
    for key in known:
        if key not in texts:
            translation = ET.SubElement(add_message(key), 'translation', type='vanished')
            translation.text = known[key]
    ET.indent(root, space='    ')
    return ('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' +
            ET.tostring(root, encoding='unicode') + '\n'), missing


def main():
    check = '--check' in sys.argv
    failed = False
    for catalogue in CATALOGUES:
        texts = source_texts(catalogue)
        text, missing = catalogue_text(catalogue, texts, known_translations(catalogue))
        name = os.path.relpath(catalogue.ts, ROOT)
        if check:
            with open(catalogue.ts, encoding='utf-8') as f:
                if f.read() != text:
                    print(f'{name} is not up to date: run tools/update-cli-translations.py')
                    failed = True
        else:
            with open(catalogue.ts, 'w', encoding='utf-8') as f:
                f.write(text)
        for source in missing:
            print(f'{name}: no translation for "{source}"')
        failed = failed or bool(missing)
        print(f'{name}: {len(texts)} texts, {len(missing)} without a translation')
    return 1 if failed and check else 0


if __name__ == '__main__':
    sys.exit(main())
