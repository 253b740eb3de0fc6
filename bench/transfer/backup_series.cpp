#include "bench/transfer/backup_series.h"

#include "backup/backup_layout.h"
#include "backup/manifest.h"
#include "bench/transfer/bench_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>

namespace korinte::bench {

namespace {

constexpr int kFiles = 40;
// The files last edited, in the same minute: the newest date of the device's listings.
constexpr int kNewestFiles[] = {7, 30};
// The file edited between the second and the third backup.
const char* const kChangedFile = "S1/F03.DAT";

using DeviceFiles = std::map<QString, QByteArray>; // "S1/F00.DAT" -> bytes

bool newest(int n) {
    for (int m : kNewestFiles)
        if (m == n)
            return true;
    return false;
}

bool set_date(const QString& path, const QDateTime& when) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(when, QFileDevice::FileModificationTime);
}

// The newest backup folder under the window's backup root, and how many there are.
QString newest_backup(SimRun& s, qsizetype* count) {
    const QDir backups(backup_root(s.working_path(QString())));
    const QStringList made = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    *count = made.size();
    return made.isEmpty() ? QString() : backups.filePath(made.last());
}

// Whether the newest backup is the expected-th, complete, and holds every device file byte for
// byte and nothing else; what it fetched from the device goes to fetched.
bool backup_matches(SimRun& s, qsizetype expected, const DeviceFiles& files,
                    const QStringList& newest_names, Fetched* fetched) {
    qsizetype count = 0;
    const QString folder = newest_backup(s, &count);
    if (count != expected)
        return false;
    ManifestProblem why;
    const std::optional<Manifest> manifest = read_manifest(BackupLayout(folder).manifest(), &why);
    if (!manifest || !manifest->complete) {
        std::fprintf(stderr, "%s: no complete manifest (line %d, %s)\n", qPrintable(folder),
                     why.line, qPrintable(why.system_error));
        return false;
    }
    int rows = 0;
    for (const ManifestEntry& e : manifest->entries) {
        if (e.state == ManifestEntry::State::Absent)
            continue;
        ++rows;
        const QString path = e.drive + QLatin1Char('/') + e.name;
        const auto it = files.find(path);
        QFile f(folder + QLatin1Char('/') + path);
        if (e.state != ManifestEntry::State::Ok || it == files.end() ||
            !f.open(QIODevice::ReadOnly) || f.readAll() != it->second) {
            std::fprintf(stderr, "%s: %s differs from the device\n", qPrintable(folder),
                         qPrintable(path));
            return false;
        }
        if (fetched && e.from_backup.isEmpty()) {
            ++fetched->files;
            fetched->bytes += e.received_size;
            if (newest_names.contains(path)) {
                ++fetched->newest_files;
                fetched->newest_bytes += e.received_size;
            }
        }
    }
    return rows == static_cast<int>(files.size());
}

} // namespace

BackupSeries device_backups(const QString& root, qint64 total_bytes) {
    const QStringList drives = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("FM0")};
    BackupSeries series;
    series.full.what = QStringLiteral("whole-device backup");
    series.nothing_changed.what = QStringLiteral("changed only, nothing changed");
    series.one_changed.what = QStringLiteral("changed only, 1 of 40 changed");
    SimRun s(root, {});
    DeviceFiles files;
    for (int n = 0; n < kFiles; ++n) {
        const QString drive = drives[n % drives.size()];
        // Sizes from a quarter to about 1.7 times the mean, so blocks end everywhere.
        const qint64 mean = total_bytes / kFiles;
        const qint64 size = mean / 4 + (mean * 3 / 2) * ((n * 37) % kFiles) / kFiles;
        QByteArray data = binary_data(size + n);
        data.remove(0, n);
        files[drive + QStringLiteral("/F%1.DAT").arg(n, 2, 10, QLatin1Char('0'))] = data;
    }
    // Dates some hours apart over the weeks before the newest, which only a few files carry.
    const QDateTime newest_date(QDate(2026, 12, 20), QTime(22, 15));
    QStringList newest_names;
    qint64 bytes = 0;
    int n = 0;
    for (const auto& [path, data] : files) {
        QDir().mkpath(s.root_path("device/" + path.section('/', 0, 0)));
        const QString device_path = s.root_path("device/" + path);
        const QDateTime date = newest(n) ? newest_date : newest_date.addSecs(-3600 * (7 + 13 * n));
        if (!write_file(device_path, data) || !set_date(device_path, date)) {
            std::fprintf(stderr, "%s: cannot be written with its date\n", qPrintable(device_path));
            return series;
        }
        if (newest(n))
            newest_names << path;
        bytes += data.size();
        ++n;
    }
    if (!s.start(0, 6))
        return series;
    const QString sizes = QStringLiteral(", %1 drives, %2 files, %3 KB")
                              .arg(drives.size())
                              .arg(kFiles)
                              .arg(bytes / 1024);
    const auto press_backup = [&] { return timed([&] { s.press(CommandButton::kFullBackup); }); };

    // The window asks nothing before the first backup, and the scripted dialogs answer yes to
    // its question before the others: take only the files changed since the newest one.
    series.full =
        measure(s, series.full.what + sizes, bytes, 10, 19200, CpuOf::ThisProcess, press_backup,
                [&] { return backup_matches(s, 1, files, newest_names, nullptr); });
    if (!series.full.ok)
        return series;
    series.nothing_changed = measure(
        s, series.nothing_changed.what, bytes, 10, 19200, CpuOf::ThisProcess, press_backup,
        [&] { return backup_matches(s, 2, files, newest_names, &series.nothing_changed_fetched); });

    // The user edits one file: it goes back to the device through the window's download, the
    // device dating it by its own clock, and is backed up with every other file unchanged.
    const QString changed = QString::fromLatin1(kChangedFile);
    QByteArray edited = files[changed];
    edited.replace(0, 12, "EDITED TODAY");
    files[changed] = edited;
    const QString edited_path = s.root_path("edited/" + changed.section('/', 1));
    QDir().mkpath(s.root_path("edited"));
    if (!write_file(edited_path, edited))
        return series;
    s.download(edited_path);
    s.press_close();
    if (!same_file(s.root_path("device/" + changed), edited_path)) {
        std::fprintf(stderr, "the edited %s did not reach the device: %s\n", qPrintable(changed),
                     qPrintable(s.verdict()));
        return series;
    }
    series.one_changed = measure(
        s, series.one_changed.what, bytes, 10, 19200, CpuOf::ThisProcess, press_backup,
        [&] { return backup_matches(s, 3, files, newest_names, &series.one_changed_fetched); });
    return series;
}

void print_backup_series(const QList<BackupSeries>& runs) {
    if (runs.isEmpty())
        return;
    std::printf("\n%-32s %8s %-26s %8s %-22s %s\n", "backup, same line (median)", "seconds", "runs",
                "of full", "fetched again", "result");
    const auto line = [&](const char* what, const Row BackupSeries::*row,
                          const Fetched BackupSeries::*fetched) {
        Figure seconds, share;
        bool ok = true;
        for (const BackupSeries& run : runs) {
            const Row& r = run.*row;
            seconds.values << r.seconds;
            if (run.full.seconds > 0)
                share.values << 100.0 * r.seconds / run.full.seconds;
            ok = ok && r.ok && run.full.ok;
        }
        QString fetched_text = QStringLiteral("-");
        if (fetched) {
            const Fetched& f = runs.first().*fetched;
            fetched_text = QStringLiteral("%1 files %2 B (newest date: %3 files %4 B)")
                               .arg(f.files)
                               .arg(f.bytes)
                               .arg(f.newest_files)
                               .arg(f.newest_bytes);
        }
        std::printf("%-32s %8.1f %-26s %7.1f%% %s  %s%s\n", what, seconds.median(),
                    qPrintable(seconds.runs(1)), share.median(), qPrintable(fetched_text),
                    ok ? "byte-exact" : "FAILED", qPrintable(seconds.note()));
        if (fetched)
            std::printf("%-32s %8s %-26s\n", "", "of full", qPrintable(share.runs(1)));
    };
    line("whole-device backup", &BackupSeries::full, nullptr);
    line("changed only, nothing changed", &BackupSeries::nothing_changed,
         &BackupSeries::nothing_changed_fetched);
    line("changed only, 1 of 40 changed", &BackupSeries::one_changed,
         &BackupSeries::one_changed_fetched);
}

} // namespace korinte::bench
