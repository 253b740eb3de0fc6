#include "pclink/device_names.h"

#include "link/cp932.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace korinte {

namespace {

// Columns counted from 1, as the device lays out its listing lines.
QByteArray columns(const QByteArray& line, int first, int last) {
    // Columns 10 to 12 become mid(9, 3). A line that ends early gives a shorter or empty result.
    return line.mid(first - 1, last - first + 1);
}

QByteArray trim_spaces(QByteArray bytes) {
    while (bytes.startsWith(' '))
        bytes.remove(0, 1);
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return bytes;
}

QByteArray entry_bytes(const FileListEntry& entry) {
    if (!entry.device_bytes.isEmpty())
        return entry.device_bytes;
    // Columns count bytes, not characters: a kanji fills two, so text has to be encoded before it
    // is cut.
    return to_cp932(entry.text).value_or(entry.text.toLatin1());
}

QString hex_escape(uint value) {
    return QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
}

bool is_control(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

// The bytes of one code page 932 character starting at bytes[at], decoded, or an empty text
// when they are no character that encodes back to the same bytes.
QString decoded_character(const QByteArray& bytes, qsizetype at, qsizetype length) {
    if (at + length > bytes.size())
        return {};
    const QByteArray piece = bytes.mid(at, length);
    const QString text = from_cp932(piece);
    if (text.isEmpty() || text.contains(QChar(0xFFFD)))
        return {};
    // Two byte pairs can decode to the same character. Only the pair that encoding gives back
    // passes; the other is shown in hex, which keeps the two names apart.
    if (to_cp932(text) != piece)
        return {};
    return text;
}

bool is_lead_byte(uchar b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

QString printable_device_name(const QByteArray& device_name) {
    QString shown;
    for (qsizetype i = 0; i < device_name.size();) {
        const uchar b = static_cast<uchar>(device_name[i]);
        // The code page maps some control bytes onto other control characters (0x7F reads as
        // U+001A): the byte itself is what the device holds and what is shown. A backslash is
        // escaped too, so that no name's own text can look like an escape.
        if (b < 0x20 || b == 0x7F || b == '\\') {
            shown += hex_escape(b);
            ++i;
            continue;
        }
        const qsizetype length = is_lead_byte(b) ? 2 : 1;
        const QString c = decoded_character(device_name, i, length);
        if (c.isEmpty()) {
            shown += hex_escape(b);
            ++i;
            continue;
        }
        shown += printable_text(c);
        i += length;
    }
    return shown;
}

QString manifest_name(const QByteArray& device_name) {
    return printable_device_name(device_name);
}

QString printable_text(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash before an x would read as the start of an escape: it is escaped itself.
        const bool looks_like_escape =
            c == QLatin1Char('\\') && i + 1 < text.size() && text[i + 1] == QLatin1Char('x');
        if (is_control(c.unicode()) || looks_like_escape)
            shown += hex_escape(c.unicode());
        else
            shown += c;
    }
    return shown;
}

QByteArray dos_name(const QByteArray& listing_line) {
    // Column 9 is skipped and the full stop is always added: "ABC" with a blank extension gives
    // "ABC.", and a blank line gives ".", which is_usable_local_name refuses.
    return trim_spaces(columns(listing_line, 1, 8)) + '.' +
           trim_spaces(columns(listing_line, 10, 12));
}

QByteArray dos_name(const FileListEntry& entry) {
    return dos_name(entry_bytes(entry));
}

QString dos_name_text(const FileListEntry& entry) {
    return from_cp932(dos_name(entry));
}

QString base_name(const QString& path) {
    // A missing separator gives -1, so the larger index is the last separator of either kind; a
    // path ending in one gives an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf('/'));
    return cut < 0 ? path : path.mid(cut + 1);
}

qint64 selected_total_size(const QList<FileListEntry>& selected, int& count) {
    qint64 total = 0;
    for (const FileListEntry& entry : selected) {
        // count is added to, not reset, so the caller sets its start value; entries without a
        // readable size count too.
        ++count;
        bool ok = false;
        const qint64 size = trim_spaces(columns(entry_bytes(entry), 14, 20)).toLongLong(&ok);
        if (ok && size > 0)
            total += size;
    }
    return total;
}

bool is_usable_local_name(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    // Qt takes a path that starts with a colon for one of its resources, never a file here.
    if (name.startsWith(QLatin1Char(':')))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::ReplacementCharacter)
            return false;
    }
    return true;
}

std::optional<QString> local_name_for_device_name(const QByteArray& device_name) {
    const QString name = from_cp932(device_name);
    if (!is_usable_local_name(name))
        return std::nullopt;
    return name;
}

std::optional<QString> local_path_in(const QString& folder, const QString& name) {
    if (!is_usable_local_name(name))
        return std::nullopt;
    const QDir dir(folder);
    const QString path = dir.absoluteFilePath(name);
    if (QFileInfo(path).absolutePath() != dir.absolutePath())
        return std::nullopt;
    return path;
}

} // namespace korinte
