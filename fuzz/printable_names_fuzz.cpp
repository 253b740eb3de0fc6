// Device names and outside texts shown on a terminal or in a message: no control character ever
// comes out, and the shown form can be read back to exactly what was shown, so two different
// names never print alike.
#include "backup/backup_names.h"
#include "fuzz/fuzz_world.h"
#include "link/cp932.h"
#include "pclink/device_names.h"

#include <optional>

using namespace korinte;
using korinte::fuzzing::check;

namespace {

bool has_control(const QString& shown) {
    for (const QChar c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            return true;
    }
    return false;
}

// The value of the two hex digits after a \x at shown[at], or nullopt.
std::optional<uint> escaped_at(const QString& shown, qsizetype at) {
    if (at + 4 > shown.size() || shown[at] != QLatin1Char('\\') ||
        shown[at + 1] != QLatin1Char('x'))
        return std::nullopt;
    bool ok = false;
    const uint value = shown.mid(at + 2, 2).toUInt(&ok, 16);
    return ok ? std::optional<uint>(value) : std::nullopt;
}

// A device name's shown form read back to its bytes: \xNN is the byte, anything else the code
// page 932 bytes of its character.
std::optional<QByteArray> device_bytes_of(const QString& shown) {
    QByteArray bytes;
    for (qsizetype i = 0; i < shown.size();) {
        if (const std::optional<uint> value = escaped_at(shown, i)) {
            bytes += static_cast<char>(*value);
            i += 4;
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

// A text's shown form read back: \xNN is the character NN, anything else itself.
QString text_of(const QString& shown) {
    QString text;
    for (qsizetype i = 0; i < shown.size();) {
        if (const std::optional<uint> value = escaped_at(shown, i)) {
            text += QChar(static_cast<char16_t>(*value));
            i += 4;
            continue;
        }
        text += shown[i++];
    }
    return text;
}

void check_device_name(const QByteArray& name) {
    const QString shown = printable_device_name(name);
    check(!has_control(shown), "no control character in a shown device name");
    check(!shown.contains(QLatin1Char('\t')), "a shown name never splits a tab-separated line");
    check(device_bytes_of(shown) == name, "a shown device name reads back to its bytes");
    check(manifest_name(name) == shown, "the manifest shows a name as every message does");
}

void check_text(const QString& text) {
    const QString shown = printable_text(text);
    check(!has_control(shown), "no control character in a shown text");
    check(text_of(shown) == text, "a shown text reads back to the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte says where the second name begins.
    const QByteArray rest(reinterpret_cast<const char*>(data + 1),
                          static_cast<qsizetype>(size - 1));
    const qsizetype cut = rest.isEmpty() ? 0 : data[0] % (rest.size() + 1);
    const QByteArray a = rest.left(cut);
    const QByteArray b = rest.mid(cut);
    check_device_name(a);
    check_device_name(b);
    check_text(QString::fromUtf8(a));
    check_text(from_cp932(a));
    check_text(QString::fromUtf8(b));
    if (a != b)
        check(printable_device_name(a) != printable_device_name(b),
              "two different device names never print alike");
    if (QString::fromUtf8(a) != QString::fromUtf8(b))
        check(printable_text(QString::fromUtf8(a)) != printable_text(QString::fromUtf8(b)),
              "two different texts never print alike");
    return 0;
}
