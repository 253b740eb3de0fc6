#!/usr/bin/env python3
"""Brings cli/translations/korinte-cli_ja.ts up to date with the texts of cli/*.cpp.

The command line's texts are marked with tr("..."), QT_TRANSLATE_NOOP("korinte-cli", "...") or
QCoreApplication::translate("korinte-cli", "..."), all in the one context "korinte-cli". New
texts are added unfinished, texts no longer in the sources are marked obsolete, and every
translation already made is kept. Edit the catalogue with Qt Linguist or by hand.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TS = os.path.join(ROOT, 'cli', 'translations', 'korinte-cli_ja.ts')
CONTEXT = 'korinte-cli'

LITERAL = r'"((?:[^"\\]|\\.)*)"'
MARKED = re.compile(r'(?:\btr\(|QT_TRANSLATE_NOOP\(\s*"korinte-cli"\s*,|'
                    r'translate\(\s*"korinte-cli"\s*,)\s*((?:' + LITERAL + r'\s*)+)')


def unescape(text):
    return text.encode('latin1', 'backslashreplace').decode('unicode_escape').encode(
        'latin1').decode('utf-8')


def source_texts():
    texts = []
    for path in sorted(glob.glob(os.path.join(ROOT, 'cli', '*.cpp'))):
        with open(path, encoding='utf-8') as f:
            code = f.read()
        for match in MARKED.finditer(code):
            text = unescape(''.join(re.findall(LITERAL, match.group(1))))
            if text not in texts:
                texts.append(text)
    return texts


def known_translations():
    if not os.path.exists(TS):
        return {}
    known = {}
    for message in ET.parse(TS).getroot().iter('message'):
        translation = message.find('translation')
        if translation is not None and translation.text and translation.get('type') is None:
            known[message.findtext('source')] = translation.text
    return known


def main():
    known = known_translations()
    texts = source_texts()
    root = ET.Element('TS', version='2.1', language='ja_JP')
    context = ET.SubElement(root, 'context')
    ET.SubElement(context, 'name').text = CONTEXT
    missing = 0
    for text in texts:
        message = ET.SubElement(context, 'message')
        ET.SubElement(message, 'source').text = text
        translation = ET.SubElement(message, 'translation')
        if text in known:
            translation.text = known[text]
        else:
            translation.set('type', 'unfinished')
            missing += 1
    for text in known:
        if text not in texts:
            message = ET.SubElement(context, 'message')
            ET.SubElement(message, 'source').text = text
            translation = ET.SubElement(message, 'translation', type='vanished')
            translation.text = known[text]
    ET.indent(root, space='    ')
    with open(TS, 'w', encoding='utf-8') as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        f.write(ET.tostring(root, encoding='unicode'))
        f.write('\n')
    print(f'{len(texts)} texts, {missing} without a translation')
    return 1 if missing and '--check' in sys.argv else 0


if __name__ == '__main__':
    sys.exit(main())
