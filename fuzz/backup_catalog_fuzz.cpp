// The backups under a folder are outside input: folders of any name, manifests of any bytes,
// links among them. The catalogue lists exactly the dated folders that are no links, each inside
// the folder and each either read or said why not, newest first by the moment each name stands
// for: a name made for a moment reads back as that moment, across a change of the clocks (the
// target runs in a zone that has them), and a name in UTC, as backups are named now, keeps its
// moment and its place under any zone of this PC. The backup to continue and the one a new
// backup compares with are the newest of their kind in that order.
#include "backup/backup_catalog.h"
#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/device_backup.h"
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

constexpr char kHomeZone[] = "Europe/Berlin";

void use_zone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

// Before Qt first reads the zone.
const bool zone_with_clock_changes = [] {
    use_zone(kHomeZone);
    return true;
}();

// Other zones the same folders are read under: clocks that change by half an hour in the other
// half of the year, clocks that change on other days, and the device's home, where they never do.
const char* other_zone(std::uint8_t pick) {
    static const char* const zones[] = {"Australia/Lord_Howe", "America/New_York", "Asia/Tokyo"};
    return zones[pick % 3];
}

// What the target made a dated folder for.
struct MadeFor {
    QDateTime moment;
    bool utc = false;
    int count = 1;
};

bool usable_folder_name(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           QFile::encodeName(name).size() <= 255;
}

// A folder's name: a stamp of a moment the input gives, in UTC as a backup names its folder now
// or in this PC's zone as earlier versions did, sometimes with a count, or any text. Only a UTC
// name stands for one moment: a local name in the hour the clocks go back names two.
QString folder_name(FuzzData& in, std::uint8_t kind, std::optional<MadeFor>& made) {
    if ((kind & 8) == 0)
        return in.text();
    // Seconds from 1990 to about 2126, where both kinds of clock change fall every year.
    const qint64 seconds = 631'152'000LL + in.number();
    MadeFor what;
    what.utc = (kind & 32) == 0;
    what.moment = what.utc ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
                           : QDateTime::fromSecsSinceEpoch(seconds);
    QString name = backup_stamp(what.moment);
    if ((kind & 16) != 0) {
        what.count = 2 + in.byte() % 8;
        name += QStringLiteral("_%1").arg(what.count);
    }
    made = what;
    return name;
}

// The "_N" of a dated name, 1 without one.
int count_of(const QString& name) {
    return name.count(QLatin1Char('_')) == 2 ? name.section(QLatin1Char('_'), 2).toInt() : 1;
}

// The entries of a catalogue read from UTC names, in its order, with their moments in UTC.
QList<QPair<QString, QDateTime>> utc_named(const QList<BackupSummary>& catalog) {
    QList<QPair<QString, QDateTime>> named;
    for (const BackupSummary& s : catalog)
        if (s.name.section(QLatin1Char('_'), 1, 1).endsWith(QLatin1Char('Z')))
            named.append({s.name, s.started.toUTC()});
    return named;
}

void check_order(const QList<BackupSummary>& catalog) {
    for (qsizetype i = 0; i < catalog.size(); ++i) {
        check(catalog[i].started.isValid(), "every dated name reads as a moment");
        if (i == 0)
            continue;
        const BackupSummary& newer = catalog[i - 1];
        const BackupSummary& older = catalog[i];
        check(newer.started > older.started ||
                  (newer.started == older.started && count_of(newer.name) >= count_of(older.name)),
              "the newest backup comes first, and of two in one second the later count");
    }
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
    QHash<QString, MadeFor> made_for;
    QString previous;
    const int folders = in.byte() % 6;
    for (int i = 0; i < folders; ++i) {
        const std::uint8_t kind = in.byte();
        std::optional<MadeFor> made;
        const QString name = folder_name(in, kind, made);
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
            if (made)
                made_for.insert(name, *made);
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
        check(s.state != BackupSummary::State::Unreadable ||
                  s.problem.kind != RecordProblem::Kind::kNone,
              "an unreadable backup says why");
        check(s.state == BackupSummary::State::Unreadable || s.has_manifest,
              "a backup read has its record");
        if (made_for.contains(s.name)) {
            const MadeFor& made = made_for[s.name];
            if (made.utc) {
                check(s.started == made.moment, "a UTC name reads back as its moment");
            } else {
                // In the hour the clocks go back the wall clock names two moments an hour apart.
                const qint64 apart = std::abs(made.moment.secsTo(s.started));
                check(s.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss")) ==
                              s.name.section(QLatin1Char('_'), 0, 1) &&
                          (apart == 0 || apart == 3600),
                      "a local name reads back as its moment or the other with its wall clock");
            }
        }
    }
    check(listed == dated, "every dated folder and nothing else is listed");
    check_order(catalog);

    // A new backup compares with the newest complete one and continues the newest unfinished
    // one that no complete one followed.
    const BackupSummary* newest_complete = nullptr;
    const BackupSummary* to_continue = nullptr;
    for (const BackupSummary& s : catalog) {
        if (s.state == BackupSummary::State::Complete) {
            newest_complete = &s;
            break;
        }
        if (s.state == BackupSummary::State::Unfinished && !to_continue)
            to_continue = &s;
    }
    const std::optional<EarlierBackup> earlier = newest_complete_backup(root);
    check(earlier.has_value() == (newest_complete != nullptr) &&
              (!earlier || earlier->folder == newest_complete->path),
          "a new backup compares with the newest complete one");
    const std::optional<UnfinishedBackup> unfinished = newest_unfinished_backup(root);
    check(unfinished.has_value() == (to_continue != nullptr) &&
              (!unfinished || unfinished->folder == to_continue->path),
          "a backup continues the newest unfinished one");

    // The same folders read under another zone: the UTC names keep their moments and order. A
    // local date-time is placed by the zone in force, so the checks run before the zone goes back.
    const QList<QPair<QString, QDateTime>> named_here = utc_named(catalog);
    use_zone(other_zone(in.byte()));
    const QList<BackupSummary> elsewhere = backup_catalog(root);
    check(elsewhere.size() == catalog.size(), "the same backups under any zone");
    check_order(elsewhere);
    const QList<QPair<QString, QDateTime>> named_elsewhere = utc_named(elsewhere);
    use_zone(kHomeZone);
    check(named_elsewhere == named_here,
          "a UTC name keeps its moment and its place under any zone");
    return 0;
}
