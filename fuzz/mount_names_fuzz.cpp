// The names the mounted folder shows for device names, and the names a new file may take: a
// shown name never holds a separator or a control character, never reads "." or "..", and reads
// back to exactly the listed bytes; a name accepted for a new file is an 8.3 name of code page
// 932 characters, shown as it was typed.
#include "fuzz/fuzz_world.h"
#include "link/cp932.h"
#include "mount/shown_names.h"

#include <cerrno>
#include <optional>

using namespace korinte;
using korinte::fuzzing::check;

namespace {

int hex_digit(QChar c) {
    return static_cast<int>(QStringLiteral("0123456789ABCDEF").indexOf(c));
}

// A shown name read back to bytes: %XX is the byte, anything else its code page 932 bytes.
std::optional<QByteArray> bytes_of(const QString& shown) {
    QByteArray bytes;
    for (qsizetype i = 0; i < shown.size();) {
        if (shown[i] == QLatin1Char('%')) {
            if (i + 2 >= shown.size() || hex_digit(shown[i + 1]) < 0 || hex_digit(shown[i + 2]) < 0)
                return std::nullopt; // a % is always escaped
            bytes += static_cast<char>(hex_digit(shown[i + 1]) * 16 + hex_digit(shown[i + 2]));
            i += 3;
            continue;
        }
        const qsizetype length = shown[i].isHighSurrogate() ? 2 : 1;
        const std::optional<QByteArray> piece = to_cp932(shown.mid(i, length));
        if (!piece)
            return std::nullopt;
        bytes += *piece;
        i += length;
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray listed(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A listed name always holds the full stop between its base and its extension.
    if (!listed.contains('.'))
        listed += '.';
    const QString shown = mount::shown_name(listed);
    check(!shown.isEmpty() && shown != QLatin1String(".") && shown != QLatin1String(".."),
          "a shown name names no folder");
    for (const QChar c : shown)
        check(c != QLatin1Char('/') && c.unicode() >= 0x20 &&
                  !(c.unicode() >= 0x7F && c.unicode() < 0xA0),
              "no separator and no control character is shown");
    std::optional<QByteArray> back = bytes_of(shown);
    check(back.has_value(), "the shown name reads back");
    if (!back->contains('.'))
        *back += '.';
    check(*back == listed, "the shown name reads back to the listed bytes");

    const mount::NewName made = mount::new_device_name(QString::fromUtf8(listed));
    if (made.error == 0) {
        const qsizetype dot = made.device_name.indexOf('.');
        const qsizetype base = dot < 0 ? made.device_name.size() : dot;
        check(base >= 1 && base <= 8 && (dot < 0 || made.device_name.size() - dot - 1 <= 3),
              "a new name is 8.3");
        check(made.device_name.count('.') <= 1, "one full stop at most");
        check(mount::new_device_name(mount::shown_name(made.device_name)).device_name ==
                  made.device_name,
              "a new name is shown as it is sent");
    } else {
        check(made.error == EINVAL || made.error == ENAMETOOLONG,
              "a refusal is EINVAL or ENAMETOOLONG");
        check(made.device_name.isEmpty(), "a refused name gives no bytes");
    }
    return 0;
}
