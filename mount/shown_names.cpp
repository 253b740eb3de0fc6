/*
 * Converts between the device's code page 932 names and the names shown in the folder.
 * shown_name() walks the bytes character by character and writes as %XX what would not survive the
 * way back. new_device_name() reads a user's name into bytes, then splits it at the dot and checks
 * both parts. Lengths are counted in bytes, so four double-byte characters fill a base of 8.
 */
#include "mount/shown_names.h"

#include "link/cp932.h"

#include <algorithm>
#include <cerrno>

namespace korinte::mount {

namespace {

// The gap from A0 to DF belongs to the single-byte half-width katakana, which must not swallow the
// byte after them.
bool is_lead_byte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A trail byte can equal an ASCII character, such as 5C, the backslash, so a byte means something
// only together with the one before it.
bool is_trail_byte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

QString escaped(unsigned char b) {
    // The first % stays as text and %1 is replaced: byte 0A gives "%0A".
    return QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

bool is_control(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
}

// The % is escaped so that a device name holding "%41" shows as "%2541" and is not read back as
// "A".
bool needs_escape(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || c == '/' || c == '%';
}

// One character of a code page 932 name as it is shown: itself when it decodes and re-encodes
// to the same bytes, otherwise its bytes escaped.
QString shown_character(const QByteArray& bytes) {
    if (bytes.size() == 1 && needs_escape(bytes[0]))
        return escaped(static_cast<unsigned char>(bytes[0]));
    const QString text = from_cp932(bytes);
    // Code page 932 has characters with more than one byte form. Only the form the encoder returns
    // is shown as itself, which keeps two such names apart.
    const std::optional<QByteArray> back = to_cp932(text);
    const bool control = std::any_of(text.cbegin(), text.cend(), is_control);
    if (control || text.contains(QChar::ReplacementCharacter) || !back || *back != bytes) {
        QString out;
        for (char c : bytes)
            out += escaped(static_cast<unsigned char>(c));
        return out;
    }
    return text;
}

int hex_value(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    return -1;
}

bool allowed_in_name(unsigned char b) {
    static const QByteArray forbidden("\\/:*?\"<>|. ");
    return b >= 0x20 && b != 0x7F && !forbidden.contains(static_cast<char>(b));
}

// The bytes of name with %XX read back; nullopt when a character has no code page 932 form.
std::optional<QByteArray> device_bytes(const QString& name) {
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A % without two hex digits after it stands for itself, as in "50%".
        if (name[i] == QLatin1Char('%') && i + 2 < name.size() && hex_value(name[i + 1]) >= 0 &&
            hex_value(name[i + 2]) >= 0) {
            // "%2E" gives 2 * 16 + 14 = 46, a dot, and new_device_name() then counts it like a
            // typed one. Escaped bytes are not upper-cased.
            out += static_cast<char>(hex_value(name[i + 1]) * 16 + hex_value(name[i + 2]));
            i += 2;
            continue;
        }
        // A surrogate pair is encoded as a whole, since half of one has no byte form.
        qsizetype length = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const std::optional<QByteArray> encoded = to_cp932(name.mid(i, length).toUpper());
        if (!encoded)
            return std::nullopt;
        out += *encoded;
        i += length - 1;
    }
    return out;
}

// Every byte of a base or an extension is part of a whole character the device can hold.
bool holds_whole_characters(const QByteArray& part) {
    for (qsizetype i = 0; i < part.size(); ++i) {
        const auto b = static_cast<unsigned char>(part[i]);
        if (is_lead_byte(b)) {
            if (i + 1 >= part.size())
                return false;
            // The trail byte skips allowed_in_name(), which would refuse a 5C as a backslash; the
            // round trip below judges the pair.
            ++i;
            continue;
        }
        if (!allowed_in_name(b))
            return false;
    }
    const QString text = from_cp932(part);
    if (std::any_of(text.cbegin(), text.cend(), is_control))
        return false;
    // Lower case can still come from an escape: "%61" gives "a", which is refused here.
    return from_cp932(part).toUpper() == from_cp932(part) &&
           !from_cp932(part).contains(QChar::ReplacementCharacter) &&
           to_cp932(from_cp932(part)) == part;
}

} // namespace

// Takes off one final dot whatever else the name holds, while shown_name() does so only when it is
// the sole dot.
QByteArray without_final_dot(QByteArray name) {
    if (name.endsWith('.'))
        name.chop(1);
    return name;
}

QString shown_name(const QByteArray& listed_name) {
    QByteArray core = listed_name;
    // "README." loses its dot; "A.B." keeps it, and so does a name that is just ".".
    if (core.size() > 1 && core.endsWith('.') && !core.chopped(1).contains('.'))
        core.chop(1);
    QString shown;
    for (qsizetype i = 0; i < core.size();) {
        const qsizetype length = is_lead_byte(static_cast<unsigned char>(core[i])) &&
                                         i + 1 < core.size() &&
                                         is_trail_byte(static_cast<unsigned char>(core[i + 1]))
                                     ? 2
                                     : 1;
        shown += shown_character(core.mid(i, length));
        i += length;
    }
    if (shown == QLatin1String(".") || shown == QLatin1String(".."))
        shown.replace(QLatin1Char('.'), QStringLiteral("%2E"));
    return shown;
}

NewName new_device_name(const QString& shown) {
    const std::optional<QByteArray> bytes = device_bytes(shown);
    if (!bytes)
        return {{}, EINVAL};
    if (bytes->count('.') > 1)
        return {{}, EINVAL};
    // A dot is 2E, below the trail byte range, so this search cannot split a well-formed pair.
    const qsizetype dot = bytes->indexOf('.');
    const QByteArray base = dot < 0 ? *bytes : bytes->left(dot);
    const QByteArray extension = dot < 0 ? QByteArray() : bytes->mid(dot + 1);
    // A typed "README." is refused, while "README" passes with an empty extension.
    if (base.isEmpty() || (dot >= 0 && extension.isEmpty()))
        return {{}, EINVAL};
    if (base.size() > 8 || extension.size() > 3)
        return {{}, ENAMETOOLONG};
    if (!holds_whole_characters(base) || !holds_whole_characters(extension))
        return {{}, EINVAL};
    return {*bytes, 0};
}

} // namespace korinte::mount
