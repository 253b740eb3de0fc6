/*
 * Converts file names between the bytes on the wire and the upper-case text used locally, and
 * matches and lists them. Both decoders go through check(), which works in stages: cut at the
 * first zero byte, decode, refuse characters, prove that the text encodes back to the same bytes,
 * then test the 8.3 shape. The encoder passes its result through the decoder again, so both
 * directions accept the same names.
 */
#include "sim/core/device_name.h"

#include "link/cp932.h"

#include <QRegularExpression>

namespace korinte::sim {

namespace {

constexpr qsizetype kBaseBytes = 8;
constexpr qsizetype kExtensionBytes = 3;

// Changes a to z and leaves other characters alone, so a name keeps its length in code page 932.
QString upper_ascii(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

// Gives the words that end "it holds ..." in check(), or an empty string when the character is
// allowed.
QString refused_character(QChar c, bool wildcards) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F)
        return QStringLiteral("a control character");
    if (u == 0xFFFD)
        return QStringLiteral("bytes that are not code page 932");
    if (!wildcards && (u == '*' || u == '?'))
        return QStringLiteral("a wildcard");
    // Separators and the colon could make a name point outside its drive folder.
    if (QStringLiteral("/\\:\"<>| ").contains(c))
        return QStringLiteral("the character '%1'").arg(c);
    return {};
}

NameResult check(const QByteArray& wire, bool wildcards) {
    QByteArray bytes = wire;
    // Whatever follows the first zero byte is ignored, so "A.TXT" padded with zeros is read as
    // "A.TXT".
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    if (bytes.isEmpty()) {
        if (wildcards)
            return {QStringLiteral("*.*"), {}};
        return {std::nullopt, QStringLiteral("an empty name")};
    }
    const QString text = from_cp932(bytes);
    for (QChar c : text) {
        const QString why = refused_character(c, wildcards);
        if (!why.isEmpty())
            return {std::nullopt, QStringLiteral("it holds %1").arg(why)};
    }
    // The decoded text must give back exactly the bytes received, so one name has one meaning.
    if (to_cp932(text) != bytes)
        return {std::nullopt, QStringLiteral("bytes that are not code page 932")};
    const QString upper = upper_ascii(text);
    // The base ends at the first full stop, so "A.B.C" gives the extension "B.C" and is refused
    // below, and ".." fails on its empty base.
    const qsizetype dot = upper.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? upper : upper.left(dot);
    const QString ext = dot < 0 ? QString() : upper.mid(dot + 1);
    if (base.isEmpty())
        return {std::nullopt, QStringLiteral("it has no name before the full stop")};
    if (ext.contains(QLatin1Char('.')))
        return {std::nullopt, QStringLiteral("it has more than one full stop")};
    // The dereference relies on the whole text having been encoded above. A two-byte character
    // counts twice, so four of them fill the base.
    if (to_cp932(base)->size() > kBaseBytes)
        return {std::nullopt, QStringLiteral("the name is longer than 8 bytes")};
    if (to_cp932(ext)->size() > kExtensionBytes)
        return {std::nullopt, QStringLiteral("the extension is longer than 3 bytes")};
    return {ext.isEmpty() ? base : base + QLatin1Char('.') + ext, {}};
}

bool match_part(QStringView text, QStringView pattern) {
    if (pattern.isEmpty())
        return text.isEmpty();
    // The star tries each length from nothing to the whole rest. For "MEMO" against "M*O" it skips
    // 0, 1 and then 2 characters of "EMO", where "O" meets "O".
    if (pattern.front() == QLatin1Char('*')) {
        for (qsizetype skip = 0; skip <= text.size(); ++skip)
            if (match_part(text.mid(skip), pattern.mid(1)))
                return true;
        return false;
    }
    if (text.isEmpty())
        return false;
    if (pattern.front() != QLatin1Char('?') && pattern.front() != text.front())
        return false;
    return match_part(text.mid(1), pattern.mid(1));
}

void split(const QString& name, QString& base, QString& ext) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    base = dot < 0 ? name : name.left(dot);
    ext = dot < 0 ? QString() : name.mid(dot + 1);
}

// A value already at or over the width comes back uncut.
QByteArray padded(const QByteArray& bytes, qsizetype width) {
    return bytes + QByteArray(std::max<qsizetype>(0, width - bytes.size()), ' ');
}

} // namespace

NameResult decode_device_name(const QByteArray& wire) {
    return check(wire, false);
}

NameResult decode_device_pattern(const QByteArray& wire) {
    return check(wire, true);
}

std::optional<QByteArray> encode_device_name(const QString& name) {
    const auto bytes = to_cp932(name);
    if (!bytes)
        return std::nullopt;
    // Decoding also upper-cases and drops a trailing full stop, so "memo.txt" comes back as
    // "MEMO.TXT", differs and is refused.
    const NameResult checked = decode_device_name(*bytes);
    if (!checked.name || *checked.name != name)
        return std::nullopt;
    return bytes;
}

bool matches_pattern(const QString& name, const QString& pattern) {
    QString name_base, name_ext, pattern_base, pattern_ext;
    split(upper_ascii(name), name_base, name_ext);
    const QString upper_pattern = upper_ascii(pattern);
    split(upper_pattern, pattern_base, pattern_ext);
    // A pattern without a full stop covers any extension: "*" also matches "MEMO.TXT".
    if (!upper_pattern.contains(QLatin1Char('.')))
        pattern_ext = QStringLiteral("*");
    return match_part(name_base, pattern_base) && match_part(name_ext, pattern_ext);
}

QByteArray listing_line(const QString& name, qint64 size, const QDateTime& modified) {
    QString base, ext;
    split(name, base, ext);
    const QByteArray base_bytes = to_cp932(base).value_or(QByteArray("?"));
    const QByteArray ext_bytes = to_cp932(ext).value_or(QByteArray());
    QByteArray line = padded(base_bytes, kBaseBytes) + ' ' + padded(ext_bytes, kExtensionBytes) +
                      ' ' + QByteArray::number(size).rightJustified(7, ' ');
    line += ' ' + modified.toString(QStringLiteral("yy-MM-dd hh:mm")).toLatin1();
    return line + "\r\n";
}

bool is_drive_name(const QString& drive) {
    static const QRegularExpression re(QStringLiteral("^(S[0-9]|FM[0-9]|F[0-9])$"));
    return re.match(drive).hasMatch();
}

} // namespace korinte::sim
