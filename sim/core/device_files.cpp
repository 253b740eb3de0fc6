/*
 * Keeps the simulated device's drives and files in memory as a map of drives, each holding a map
 * of files keyed by name, and can mirror changes to disk folders. Loading fills the maps from one
 * subfolder per drive; lookups then hand out pointers into them. Storing and removing act on the
 * disk first when write-through is on and touch the map after that succeeded, so a failed disk
 * step leaves the memory as it was. Drive names are upper-cased on each lookup, while file names
 * given to find, store and remove are used as they come.
 */
#include "sim/core/device_files.h"

#include "sim/core/device_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korinte::sim {

namespace {

// A path inside folder for name, or empty when name would land anywhere else.
QString path_inside(const QString& folder, const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString path = QDir(folder).absoluteFilePath(name);
    // With separators and dot names already refused, the parent of the joined path must still be
    // the drive folder itself; an empty result tells store and remove to give up.
    if (QFileInfo(path).absolutePath() != QDir(folder).absolutePath())
        return {};
    return path;
}

} // namespace

// Only a missing root makes the load fail; a file that is badly named, too large or unreadable
// costs a warning and the rest still loads.
std::optional<DeviceFiles> DeviceFiles::load(const QString& root, bool write_through,
                                             QString* error, QStringList* warnings) {
    const QDir dir(root);
    if (!dir.exists()) {
        if (error)
            *error = QStringLiteral("the device folder %1 does not exist").arg(root);
        return std::nullopt;
    }
    DeviceFiles files;
    files.write_through_ = write_through;
    const auto subfolders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& sub : subfolders) {
        const QString drive = sub.fileName().toUpper();
        if (!is_drive_name(drive))
            continue;
        // Indexing creates the entry, so a drive folder without files still counts as a drive.
        Drive& d = files.drives_[drive];
        d.folder = sub.absoluteFilePath();
        const auto entries = QDir(d.folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& entry : entries) {
            // The encoded bytes are not kept; the call serves as the check that the upper-cased
            // name is a valid device name.
            const auto wire = encode_device_name(entry.fileName().toUpper());
            if (!wire) {
                if (warnings)
                    warnings->append(QStringLiteral("%1: not an 8.3 device name, skipped")
                                         .arg(entry.filePath()));
                continue;
            }
            // Checked before reading, so an oversized file is never pulled into memory; exactly 16
            // MiB still passes.
            if (entry.size() > kMaxFileBytes) {
                if (warnings)
                    warnings->append(
                        QStringLiteral("%1: too large, skipped").arg(entry.filePath()));
                continue;
            }
            QFile f(entry.absoluteFilePath());
            if (!f.open(QIODevice::ReadOnly)) {
                if (warnings)
                    warnings->append(
                        QStringLiteral("%1: %2, skipped").arg(entry.filePath(), f.errorString()));
                continue;
            }
            const QString name = entry.fileName().toUpper();
            // The key is upper case but the disk spelling is kept beside it: "memo.txt" is found
            // as "MEMO.TXT", and write-through still changes "memo.txt".
            d.files[name] = File{name, f.readAll(), entry.lastModified(), entry.fileName()};
        }
    }
    return files;
}

void DeviceFiles::add_drive(const QString& drive) {
    // Indexing alone adds an empty drive without a folder; a drive that already exists keeps its
    // files.
    drives_[drive.toUpper()];
}

bool DeviceFiles::has_drive(const QString& drive) const {
    return drives_.count(drive.toUpper()) > 0;
}

QStringList DeviceFiles::drives() const {
    QStringList names;
    for (const auto& [name, drive] : drives_)
        names.append(name);
    return names;
}

// The pointer leads into the map: it stays good while other files come and go, and ends when this
// file is removed.
const DeviceFiles::File* DeviceFiles::find(const QString& drive, const QString& name) const {
    const auto d = drives_.find(drive.toUpper());
    if (d == drives_.end())
        return nullptr;
    const auto f = d->second.files.find(name);
    return f == d->second.files.end() ? nullptr : &f->second;
}

QList<const DeviceFiles::File*> DeviceFiles::matching(const QString& drive,
                                                      const QString& pattern) const {
    QList<const File*> found;
    const auto d = drives_.find(drive.toUpper());
    if (d == drives_.end())
        return found;
    for (const auto& [name, file] : d->second.files)
        if (matches_pattern(name, pattern))
            found.append(&file);
    return found;
}

bool DeviceFiles::store(const QString& drive, const QString& name, const QByteArray& data,
                        QString* error) {
    const auto d = drives_.find(drive.toUpper());
    if (d == drives_.end()) {
        if (error)
            *error = QStringLiteral("no drive %1").arg(drive);
        return false;
    }
    if (data.size() > kMaxFileBytes || !encode_device_name(name)) {
        if (error)
            *error = QStringLiteral("%1 cannot be stored").arg(name);
        return false;
    }
    auto existing = d->second.files.find(name);
    // A replaced file keeps its spelling on disk, so no second file appears beside it where case
    // matters; a new one takes the device name.
    QString disk_name = existing != d->second.files.end() ? existing->second.disk_name : name;
    if (write_through_) {
        const QString path = path_inside(d->second.folder, disk_name);
        if (path.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 would leave the drive folder").arg(name);
            return false;
        }
        QSaveFile out(path);
        // Until commit succeeds the old file stays untouched; leaving early discards the partly
        // written one.
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, out.errorString());
            return false;
        }
    }
    const QDateTime when =
        now_for_new_files.isValid() ? now_for_new_files : QDateTime::currentDateTime();
    d->second.files[name] = File{name, data, when, disk_name};
    return true;
}

bool DeviceFiles::remove(const QString& drive, const QString& name, QString* error) {
    const auto d = drives_.find(drive.toUpper());
    if (d == drives_.end()) {
        if (error)
            *error = QStringLiteral("no drive %1").arg(drive);
        return false;
    }
    const auto f = d->second.files.find(name);
    if (f == d->second.files.end()) {
        if (error)
            *error = QStringLiteral("%1 is not on %2").arg(name, drive);
        return false;
    }
    // A file already gone from the folder makes this fail too, and its entry then stays in memory.
    if (write_through_) {
        const QString path = path_inside(d->second.folder, f->second.disk_name);
        if (path.isEmpty() || !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("%1 could not be deleted").arg(name);
            return false;
        }
    }
    d->second.files.erase(f);
    return true;
}

int DeviceFiles::apply_dates(const QByteArray& list, QStringList* warnings) {
    int applied = 0;
    for (const QByteArray& raw : list.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString where = fields.value(0);
        const qsizetype slash = where.indexOf(QLatin1Char('/'));
        // Asking for a missing field gives an empty text, hence an invalid date that is refused
        // below.
        const QDateTime at =
            QDateTime::fromString(fields.value(1), QStringLiteral("yyyy-MM-dd HH:mm"));
        File* file = nullptr;
        // "S1/MEMO.TXT" has its slash at 2, giving drive "S1" and name "MEMO.TXT"; without a
        // slash, or with one in front, no file is looked up.
        if (const auto drive = drives_.find(where.left(slash).toUpper());
            slash > 0 && drive != drives_.end()) {
            const auto found = drive->second.files.find(where.mid(slash + 1).toUpper());
            if (found != drive->second.files.end())
                file = &found->second;
        }
        if (fields.size() != 2 || !at.isValid() || file == nullptr) {
            if (warnings)
                warnings->append(QStringLiteral("dates: \"%1\" names no file and date").arg(line));
            continue;
        }
        file->modified = at;
        ++applied;
    }
    return applied;
}

} // namespace korinte::sim
