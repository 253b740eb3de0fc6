// The settings reader fed arbitrary file contents (garbage, huge numbers, no line ends, binary
// bytes): it never crashes, a value changes only through a "KEY = number" line, and whatever was
// read saves as the four-line form, which reads back as the same values.
#include "settings/settings_file.h"

#include "fuzz/fuzz_world.h"

using namespace korinte;
using korinte::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Settings start{11, 22, 33, 44};
    Settings settings = start;
    apply_settings_text(settings, text);
    const QByteArray bytes = text.toByteArray();
    if (!bytes.contains('='))
        check(settings == start, "no equals sign, no change");
    check(settings.TYPE == start.TYPE || bytes.contains("TYPE"), "TYPE only from its key");
    check(settings.PORT == start.PORT || bytes.contains("PORT"), "PORT only from its key");
    check(settings.SPEED == start.SPEED || bytes.contains("SPEED"), "SPEED only from its key");
    check(settings.IR == start.IR || bytes.contains("IR"), "IR only from its key");

    const QByteArray saved = settings_file_text(settings);
    check(saved.count("\r\n") == 4 && saved.endsWith("\r\n"), "four lines ended by CR LF");
    Settings again{-1, -1, -1, -1};
    apply_settings_text(again, saved);
    check(again == settings, "saved values read back the same");

    // The same text once more, line by line, gives the same values: the reader keeps no state
    // between lines beyond the values.
    Settings by_line = start;
    for (const QByteArray& line : bytes.split('\n'))
        apply_settings_text(by_line, line);
    check(by_line == settings, "reading line by line agrees");
    return 0;
}
