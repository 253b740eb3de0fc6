// The backups under a folder are outside input: folders of any name, manifests of any bytes,
// links among them. The catalogue lists exactly the dated folders that are no links, newest
// first by the moment each name stands for, each inside the folder and each either read or
// said why not; a name made for a moment reads back as that moment, across a change of the
// clocks (the target runs in a zone that has them).
#include "backup/backup_catalog.h"
#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "fuzz/fuzz_data.h"
#include "fuzz/fuzz_world.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>

using namespace korinte;
using korinte::fuzzing::check;
using korinte::fuzzing::FuzzData;

namespace {

// Before Qt first reads the zone.
const bool zone_with_clock_changes = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
}();

bool usable_folder_name(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           QFile::encodeName(name).size() <= 255;
}

// A folder's name: a stamp of a moment the input gives, in UTC as a backup names its folder now
// or in this PC's zone as earlier versions did, sometimes with a count, or any text. Only a UTC
// name stands for one moment: a local name in the hour the clocks go back names two.
QString folder_name(FuzzData& in, std::uint8_t kind, std::optional<QDateTime>& moment) {
    if ((kind & 8) == 0)
        return in.text();
    // Seconds from 1990 to about 2126, where both kinds of clock change fall every year.
    const qint64 seconds = 631'152'000LL + in.number();
    const bool utc = (kind & 32) == 0;
    const QDateTime at = utc ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
                             : QDateTime::fromSecsSinceEpoch(seconds);
    if (utc)
        moment = at;
    QString name = backup_stamp(at);
    if ((kind & 16) != 0)
        name += QStringLiteral("_%1").arg(2 + in.byte() % 8);
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(zone_with_clock_changes, "the zone is set");
    FuzzData in(data, size);
    QTemporaryDir scratch;
    check(scratch.isValid(), "a scratch folder");
    const QString root = scratch.filePath(QStringLiteral("backups"));
    check(QDir().mkpath(root), "the backup root");

    QSet<QString> dated; // the real folders with dated names, which the catalogue must list
    QHash<QString, QDateTime> made_at;
    QString previous;
    const int folders = in.byte() % 6;
    for (int i = 0; i < folders; ++i) {
        const std::uint8_t kind = in.byte();
        std::optional<QDateTime> moment;
        const QString name = folder_name(in, kind, moment);
        const QByteArray manifest = in.bytes();
        const QString path = root + QLatin1Char('/') + name;
        if (!usable_folder_name(name) || QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            continue;
        if ((kind & 2) != 0 && !previous.isEmpty()) {
            check(QFile::link(previous, path), "a link to another backup");
            continue;
        }
        if ((kind & 4) != 0) {
            QFile file(path);
            check(file.open(QIODevice::WriteOnly), "a file with a folder's name");
            continue;
        }
        check(QDir().mkdir(path), "a backup folder");
        const BackupLayout layout(path);
        QFile file((kind & 1) != 0 ? layout.manifest_part() : layout.manifest());
        check(file.open(QIODevice::WriteOnly) && file.write(manifest) == manifest.size(),
              "its record");
        file.close();
        previous = path;
        if (is_backup_stamp(name)) {
            dated.insert(name);
            if (moment && (kind & 16) == 0)
                made_at.insert(name, *moment);
        }
    }

    const QList<BackupSummary> catalog = backup_catalog(root);
    QSet<QString> listed;
    for (qsizetype i = 0; i < catalog.size(); ++i) {
        const BackupSummary& s = catalog[i];
        const QFileInfo info(s.path);
        check(info.absolutePath() == QDir(root).absolutePath() && info.fileName() == s.name,
              "a backup lies directly inside the folder");
        check(info.isDir() && !info.isSymLink(), "a backup is a folder, never a link");
        check(is_backup_stamp(s.name), "a backup has a dated name");
        check(!listed.contains(s.name), "each backup is listed once");
        listed.insert(s.name);
        check(s.files >= 0 && s.bytes >= 0 && s.from_earlier >= 0, "no count below zero");
        check(s.state != BackupSummary::State::Unreadable || !s.why.isEmpty(),
              "an unreadable backup says why");
        check(s.state == BackupSummary::State::Unreadable || s.has_manifest,
              "a backup read has its record");
        if (made_at.contains(s.name))
            check(s.started == made_at.value(s.name), "a dated name reads back as its moment");
        if (i > 0 && s.started.isValid() && catalog[i - 1].started.isValid())
            check(catalog[i - 1].started >= s.started, "the newest backup comes first");
    }
    check(listed == dated, "every dated folder and nothing else is listed");
    return 0;
}
