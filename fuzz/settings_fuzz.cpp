// The settings reader fed arbitrary file contents: it must never crash, and every value it
// produces must come from a "KEY = number" line.
#include "settings_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using korinte::Settings;
    const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Settings settings{11, 22, 33, 44};
    korinte::apply_settings_text(settings, text);
    // A value can only change when its key and an equals sign are in the text.
    const QByteArray bytes = text.toByteArray();
    const bool has_equals = bytes.contains('=');
    if (!has_equals && !(settings == Settings{11, 22, 33, 44}))
        std::abort();
    if (settings.TYPE != 11 && !bytes.contains("TYPE"))
        std::abort();
    if (settings.PORT != 22 && !bytes.contains("PORT"))
        std::abort();
    if (settings.SPEED != 33 && !bytes.contains("SPEED"))
        std::abort();
    if (settings.IR != 44 && !bytes.contains("IR"))
        std::abort();
    // Whatever was read, saving it gives the four-line form again.
    if (korinte::settings_file_text(settings).count("\r\n") != 4)
        std::abort();
    return 0;
}
