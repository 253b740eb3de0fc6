/*
 * Converts between moments and dated folder names, and between device file names and names usable
 * on the PC. A stamp written by backup_stamp is read back by read_backup_stamp, which also serves
 * is_backup_stamp and the ordering in made_later, so the format and the pattern must change
 * together. Device names go to disk through backup_local_name and are judged by
 * is_restorable_device_name before they may go back.
 */
#include "backup/backup_names.h"

#include "link/cp932.h"
#include "pclink/device_names.h"

#include <QDir>
#include <QRegularExpression>

namespace korinte {

namespace {

constexpr char kEscapePrefix[] = "escaped-";
constexpr qsizetype kBaseBytes = 8;
constexpr qsizetype kExtensionBytes = 3;
constexpr char kStampForm[] = "yyyy-MM-dd_HHmmss";

} // namespace

QString backup_stamp(const QDateTime& at) {
    const QString stamp = at.toString(QLatin1String(kStampForm));
    return at.timeSpec() == Qt::UTC ? stamp + QLatin1Char('Z') : stamp;
}

bool is_backup_stamp(const QString& name) {
    return read_backup_stamp(name).has_value();
}

// The pattern checks the shape, and QDate and QTime then refuse impossible values such as month
// 13. "2024-01-02_030405Z_3" gives that UTC moment with count 3.
std::optional<BackupStamp> read_backup_stamp(const QString& name) {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{6})(Z?)(?:_(\\d{1,6}))?$"));
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(m.captured(1).left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(m.captured(1).mid(11), QStringLiteral("HHmmss"));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime utc(day, time, Qt::UTC);
    // An old local name in a gap of this PC's zone (made under another zone) still reads.
    const QDateTime local(day, time);
    // Without a "Z" the name is local time, unless this zone skipped that hour; then the same
    // digits are read as UTC.
    const QDateTime at = m.captured(2).isEmpty() && local.isValid() ? local : utc;
    BackupStamp stamp;
    stamp.at = at; // local or UTC, as named; compared as moments
    stamp.count = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
    return stamp;
}

bool made_later(const QString& a, const QString& b) {
    const std::optional<BackupStamp> sa = read_backup_stamp(a);
    const std::optional<BackupStamp> sb = read_backup_stamp(b);
    // A stamp beats a name that is none; of two names without a stamp the greater counts as later.
    if (!sa || !sb)
        return sa.has_value() || (!sb && a > b);
    if (sa->at != sb->at)
        return sa->at > sb->at;
    // Counts compare as numbers, so "_10" is later than "_9", which text order would reverse.
    // Equal stamps give false, as a sort requires.
    return sa->count > sb->count;
}

std::optional<QString> drive_folder_name(const QString& drive) {
    QString name = drive.trimmed();
    // One final colon is dropped: "S1:" gives "S1", but "S1::" keeps a colon and is refused.
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    if (!re.match(name).hasMatch())
        return std::nullopt;
    return name;
}

QString backup_local_name(const QByteArray& device_name) {
    // A name without an extension is listed "NOEXT" and sent "NOEXT.": stored as listed.
    const bool final_dot_only = device_name.endsWith('.') && device_name.count('.') == 1;
    // The inner call gets a name without a full stop, so it goes only one level deep. If it had to
    // escape the name, the whole name is tried below, so that the hex keeps the final full stop.
    if (final_dot_only && device_name.size() > 1) {
        const QString bare = backup_local_name(device_name.chopped(1));
        if (!bare.startsWith(QLatin1String(kEscapePrefix)))
            return bare;
    }
    const std::optional<QString> name = local_name_for_device_name(device_name);
    // The decoded name is used only if it encodes back to the same bytes; otherwise different
    // device names could share a local one. The bytes 41 2F 42, if refused, become
    // "escaped-412f42".
    if (name && !name->startsWith(QLatin1String(kEscapePrefix)) && to_cp932(*name) == device_name)
        return *name;
    return QLatin1String(kEscapePrefix) + QString::fromLatin1(device_name.toHex());
}

bool is_restorable_device_name(const QByteArray& device_name) {
    if (device_name.isEmpty())
        return false;
    const QString text = from_cp932(device_name);
    if (to_cp932(text) != device_name || text.toUpper() != text)
        return false;
    if (text.contains(QLatin1String("..")))
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0xFFFD)
            return false;
        if (QStringLiteral("/\\:*?\"<>| ").contains(c))
            return false;
    }
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? text : text.left(dot);
    const QString ext = dot < 0 ? QString() : text.mid(dot + 1);
    if (base.isEmpty() || ext.contains(QLatin1Char('.')))
        return false;
    // Lengths count bytes, not characters: five double-byte characters make 10 bytes and are too
    // long for a base. Both parts can be encoded, because the whole text was above.
    return to_cp932(base)->size() <= kBaseBytes && to_cp932(ext)->size() <= kExtensionBytes;
}

std::optional<QString> create_fresh_folder(const QString& parent, const QString& base) {
    QDir dir(parent);
    if (!dir.mkpath(QStringLiteral(".")))
        return std::nullopt;
    // Tries base, then base_2 up to base_999, and gives up after that.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("_%1").arg(n);
        if (dir.exists(name))
            continue;
        // A failed mkdir ends the search at once; only a name already taken leads to the next
        // number.
        if (!dir.mkdir(name))
            return std::nullopt;
        return dir.absoluteFilePath(name);
    }
    return std::nullopt;
}

} // namespace korinte
