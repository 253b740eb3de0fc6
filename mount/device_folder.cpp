/*
 * Answers file system calls on the device's drives from listings held in memory and whole copies
 * of files held on the PC, so a read uses the line only when one of these is missing or stale. A
 * name becomes a node number through find() and node_for(), and later calls use that number to
 * reach the listing, a file being written or a cached copy. Exchanges made for such calls run
 * inside with_device(), which turns silence or a lost port into the shared away state. Calls that
 * need the device then fail at once until probe() completes a survey() and clears it.
 */
#include "mount/device_folder.h"

#include "link/cp932.h"
#include "mount/device_failure.h"
#include "mount/shown_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korinte::mount {

namespace {

// Drive d has node d + 2, so three drives take the nodes 2, 3 and 4. File numbers start at 1000,
// well clear of them.
constexpr quint64 kFirstDriveNode = 2;

// These causes come from the line or the wait and say nothing about the drive asked for. survey()
// gives up on them, whereas a refusal or a "not found" is still an answer it can record.
bool is_timeless(FailureCause cause) {
    return cause == FailureCause::kTimedOut || cause == FailureCause::kPortFailed ||
           cause == FailureCause::kCancelled;
}

// A date that cannot be turned into a time gives 0, the epoch, so the file can still be shown.
qint64 listed_seconds(const ListedFile& file) {
    const std::optional<QDateTime> when = listed_date_time(file.date);
    return when ? when->toSecsSinceEpoch() : 0;
}

} // namespace

// listings_ takes its size from the member drives_, because the parameter has been moved from by
// then; this relies on drives_ being declared before listings_. Each listing starts as not
// present, so the root shows no drives at first.
DeviceFolder::DeviceFolder(DeviceOperations& device, std::function<bool()> line_open,
                           QString response_path, FileCache& cache, QStringList drives,
                           bool read_only)
    : device_(device), line_open_(std::move(line_open)), response_path_(std::move(response_path)),
      cache_(cache), drives_(std::move(drives)), read_only_(read_only), listings_(drives_.size()),
      uid_(::getuid()), gid_(::getgid()) {}

int DeviceFolder::refuse_if_read_only() const {
    return read_only_ ? EROFS : 0;
}

int DeviceFolder::refuse_if_away() const {
    return away_ || probing_ ? ENXIO : 0;
}

int DeviceFolder::drive_in_folder(quint64 node, int& drive) const {
    drive = drive_of_folder(node);
    if (drive >= 0)
        return 0;
    return node == kRootNode ? EPERM : ENOTDIR;
}

// The caller's list is built before this runs, so each guard has already been evaluated. On a
// read-only mount whose device is away, {EROFS, ENXIO, 0} gives EROFS.
int DeviceFolder::first_refusal(std::initializer_list<int> guards) {
    for (const int error : guards)
        if (error != 0)
            return error;
    return 0;
}

int DeviceFolder::errno_for(const Failure& failure) {
    switch (failure.cause) {
    case FailureCause::kNone:
        return 0;
    case FailureCause::kNotFound:
        return ENOENT;
    case FailureCause::kRefused:
        return EACCES;
    case FailureCause::kFileError:
        return EIO;
    case FailureCause::kTimedOut:
    case FailureCause::kPortFailed:
    case FailureCause::kCancelled:
        break;
    }
    // away_ is set before the hook runs, so the hook sees the new state, and a further failure
    // while away does not call it again. The call that finds the device gone answers EIO; later
    // ones get ENXIO from refuse_if_away().
    if (!away_) {
        away_ = true;
        if (went_away_)
            went_away_();
    }
    return EIO;
}

Failure DeviceFolder::start_line() {
    if (line_open_ && line_open_())
        return {};
    const DeviceStatus opened = device_.open();
    return opened.ok ? Failure{} : opened.failure;
}

Failure DeviceFolder::list_drive(int drive, QList<ListedFile>& files) {
    DeviceResult<QList<ListedFile>> listed =
        device_.list(drives_[drive].toLatin1(), QByteArrayLiteral("*.*"), response_path_);
    // failure_of() turns a missing cause into a refusal, so a failed listing cannot pass for
    // kNone, which the callers take as success.
    if (!listed.ok)
        return failure_of(listed.failure);
    files = std::move(listed.value);
    return {};
}

// If the line cannot be started, exchange is not run and the start's own failure is translated.
// The busy hook gets its false after a failure too, and before errno_for() may call the away hook.
int DeviceFolder::with_device(const std::function<Failure()>& exchange) {
    if (const int refused = refuse_if_away(); refused != 0)
        return refused;
    if (line_busy_)
        line_busy_(true);
    Failure failure = start_line();
    if (failure.cause == FailureCause::kNone)
        failure = exchange();
    if (line_busy_)
        line_busy_(false);
    return errno_for(failure);
}

bool DeviceFolder::survey() {
    // The common start, whatever state an exchange given up earlier left the line in.
    if (!device_.open().ok)
        return false;
    // Results are gathered aside and replace listings_ only when the loop has finished, so a
    // device that falls silent halfway leaves the old listings whole. with_device() would be no
    // use here, as it refuses during a probe.
    QList<Listing> found(drives_.size());
    for (int d = 0; d < drives_.size(); ++d) {
        QList<ListedFile> files;
        const Failure failure = list_drive(d, files);
        if (is_timeless(failure.cause))
            return false;
        // A refused drive is present but not known: the root shows it and its next use asks for
        // the listing again. A drive answered with kNotFound is neither, so the root leaves it
        // out.
        found[d].known = failure.cause == FailureCause::kNone;
        found[d].present = failure.cause != FailureCause::kNotFound;
        found[d].files = files;
        found[d].age.start();
    }
    listings_ = found;
    return true;
}

void DeviceFolder::probe() {
    if (!away_ || probing_)
        return;
    // While the device is looked for, every call answers ENXIO at once, even one that comes
    // in during the probe's own waits.
    probing_ = true;
    const bool found = survey();
    probing_ = false;
    if (found)
        away_ = false;
}

// The subtraction is signed so that the root cannot wrap round to a huge index: node 1 gives -1
// and no drive, node 3 gives drive 1.
int DeviceFolder::drive_of_folder(quint64 node) const {
    const qint64 index = static_cast<qint64>(node) - static_cast<qint64>(kFirstDriveNode);
    return index >= 0 && index < drives_.size() ? static_cast<int>(index) : -1;
}

// The key leaves out a final dot, so "NOTES" and "NOTES." share one number. The stored name
// follows the latest spelling passed in.
quint64 DeviceFolder::node_for(int drive, const QByteArray& name) {
    const QPair<int, QByteArray> key{drive, without_final_dot(name)};
    if (const auto it = node_numbers_.constFind(key); it != node_numbers_.cend()) {
        nodes_[*it].name = name;
        return *it;
    }
    const quint64 node = next_node_++;
    node_numbers_.insert(key, node);
    nodes_.insert(node, {drive, name});
    return node;
}

void DeviceFolder::forget_listing(int drive) {
    listings_[drive].known = false;
}

int DeviceFolder::fresh_listing(int drive) {
    Listing& listing = listings_[drive];
    // A listing 9,999 ms old is still used; at 10,000 ms the device is asked again.
    if (listing.known && listing.age.isValid() && listing.age.elapsed() < kListingLifetimeMs)
        return 0;
    QList<ListedFile> files;
    Failure why;
    const int error = with_device([&] {
        why = list_drive(drive, files);
        // An empty drive is a drive with nothing in it.
        return why.cause == FailureCause::kNotFound ? Failure{} : why;
    });
    // The earlier files and their age stay as they were, so the next call finds the listing stale
    // and asks again.
    if (error != 0)
        return error;
    listing.known = true;
    listing.present = true;
    listing.files = files;
    listing.age.start();
    return 0;
}

// Searches the listing as it stands and does not refresh it. The result points into listings_ and
// must not be used once that listing is replaced.
const ListedFile* DeviceFolder::listed(int drive, const QByteArray& name) const {
    const QByteArray wanted = without_final_dot(name);
    for (const ListedFile& file : listings_[drive].files)
        if (without_final_dot(file.device_name) == wanted)
            return &file;
    return nullptr;
}

int DeviceFolder::find(int drive, const QString& name, quint64& node) {
    // Only files the device does not list yet are matched here. Those it does list are found
    // through the listing below, under the same node number, and unlinked ones must not reappear.
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
        const FileNode& file = nodes_[it.key()];
        if (file.drive == drive && !it->unlinked && !it->on_device &&
            shown_name(file.name).compare(name, Qt::CaseInsensitive) == 0) {
            node = it.key();
            return 0;
        }
    }
    if (const int error = fresh_listing(drive); error != 0)
        return error;
    // An exact match wins even when a name differing only in case comes earlier; loose keeps the
    // first of those in reserve.
    const ListedFile* loose = nullptr;
    for (const ListedFile& file : listings_[drive].files) {
        const QString shown = shown_name(file.device_name);
        if (shown == name) {
            node = node_for(drive, file.device_name);
            return 0;
        }
        if (loose == nullptr && shown.compare(name, Qt::CaseInsensitive) == 0)
            loose = &file;
    }
    // The device's names are upper-case; "memo.txt" finds MEMO.TXT as a new file would name it.
    if (loose != nullptr) {
        node = node_for(drive, loose->device_name);
        return 0;
    }
    return ENOENT;
}

void DeviceFolder::fill_folder_stat(quint64 node, struct stat& out) const {
    out = {};
    out.st_ino = node;
    out.st_mode = S_IFDIR | (read_only_ ? 0555 : 0755);
    out.st_nlink = 2;
    out.st_uid = uid_;
    out.st_gid = gid_;
    out.st_blksize = 512;
}

int DeviceFolder::fill_file_stat(quint64 node, struct stat& out) {
    const auto it = nodes_.constFind(node);
    if (it == nodes_.cend())
        return ENOENT;
    out = {};
    out.st_ino = node;
    out.st_mode = S_IFREG | (read_only_ ? 0444 : 0644);
    out.st_nlink = 1;
    out.st_uid = uid_;
    out.st_gid = gid_;
    out.st_blksize = 512;
    // While a file is pending, its size and times come from the PC's copy and so include bytes not
    // yet sent.
    if (const auto p = pending_.constFind(node); p != pending_.cend() && !p->unlinked) {
        struct stat local = {};
        if (::stat(QFile::encodeName(p->local_path).constData(), &local) != 0)
            return EIO;
        out.st_size = local.st_size;
        out.st_mtim = local.st_mtim;
        out.st_atim = local.st_mtim;
        out.st_ctim = local.st_mtim;
    } else {
        if (const int error = fresh_listing(it->drive); error != 0)
            return error;
        const ListedFile* file = listed(it->drive, it->name);
        if (file == nullptr)
            return ENOENT;
        // A negative size in the listing is shown as 0.
        out.st_size = std::max<qint64>(file->size, 0);
        out.st_mtim.tv_sec = listed_seconds(*file);
        out.st_atim = out.st_mtim;
        out.st_ctim = out.st_mtim;
    }
    // Rounds up to 512-byte blocks: 512 bytes give 1 and 513 give 2.
    out.st_blocks = (out.st_size + 511) / 512;
    return 0;
}

int DeviceFolder::lookup(quint64 parent, const QString& name, struct stat& out) {
    if (const int refused = refuse_if_away(); refused != 0)
        return refused;
    if (parent == kRootNode) {
        for (int d = 0; d < drives_.size(); ++d) {
            if (listings_[d].present && drives_[d].chopped(1) == name) {
                fill_folder_stat(kFirstDriveNode + static_cast<quint64>(d), out);
                return 0;
            }
        }
        return ENOENT;
    }
    int drive = -1;
    if (const int refused = drive_in_folder(parent, drive); refused != 0)
        return refused;
    quint64 node = 0;
    if (const int error = find(drive, name, node); error != 0)
        return error;
    return fill_file_stat(node, out);
}

int DeviceFolder::getattr(quint64 node, struct stat& out) {
    // The root is answered before the away guard, so the mount point itself can still be inspected
    // while the device is gone.
    if (node == kRootNode) {
        fill_folder_stat(node, out);
        return 0;
    }
    if (const int refused = refuse_if_away(); refused != 0)
        return refused;
    if (drive_of_folder(node) >= 0) {
        fill_folder_stat(node, out);
        return 0;
    }
    return fill_file_stat(node, out);
}

int DeviceFolder::read_folder(quint64 node, QList<Entry>& out) {
    if (const int refused = refuse_if_away(); refused != 0)
        return refused;
    out.clear();
    out.append({node, QStringLiteral("."), true});
    if (node == kRootNode) {
        out.append({kRootNode, QStringLiteral(".."), true});
        for (int d = 0; d < drives_.size(); ++d)
            if (listings_[d].present)
                out.append(
                    {kFirstDriveNode + static_cast<quint64>(d), drives_[d].chopped(1), true});
        return 0;
    }
    int drive = -1;
    if (const int refused = drive_in_folder(node, drive); refused != 0)
        return refused;
    out.append({kRootNode, QStringLiteral(".."), true});
    if (const int error = fresh_listing(drive); error != 0)
        return error;
    // Only listed files appear here; a new file not yet sent can be looked up by name but is not
    // shown.
    for (const ListedFile& file : listings_[drive].files)
        out.append({node_for(drive, file.device_name), shown_name(file.device_name), false});
    return 0;
}

QString DeviceFolder::local_name(const QByteArray& device_name) const {
    return from_cp932(without_final_dot(device_name));
}

int DeviceFolder::cached_copy(quint64 node, QString& path) {
    const FileNode file = nodes_.value(node);
    if (const int error = fresh_listing(file.drive); error != 0)
        return error;
    const ListedFile* entry = listed(file.drive, file.name);
    if (entry == nullptr)
        return ENOENT;
    // Size and date are part of the key, so a file listed with a different one of either is
    // fetched again instead of being served from the older copy.
    const CacheKey key{drives_[file.drive].toLatin1(), entry->device_name, entry->size,
                       entry->date};
    path = cache_.whole_path(key);
    if (cache_.has(key))
        return 0;
    // Copied because entry points into the listing, and the exchange should not depend on that
    // listing staying in place.
    const QByteArray name = entry->device_name;
    // Leftovers of an earlier attempt are cleared before the fetch, and those of a failed one
    // after it, so only a completed fetch reaches commit().
    cache_.discard_part(key);
    const int error = with_device([&] {
        return failure_of(
            device_.fetch(drives_[file.drive].toLatin1(), name, cache_.part_path(key)));
    });
    if (error != 0) {
        cache_.discard_part(key);
        return error;
    }
    QString why;
    return cache_.commit(key, why) ? 0 : EIO;
}

int DeviceFolder::open(quint64 node, int flags, quint64& handle) {
    if (const int refused = refuse_if_away(); refused != 0)
        return refused;
    if (!nodes_.contains(node))
        return drive_of_folder(node) >= 0 || node == kRootNode ? EISDIR : ENOENT;
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    if (const int refused = writes ? refuse_if_read_only() : 0; refused != 0)
        return refused;
    QString path;
    // Writers work on the pending copy, and a reader of a pending file opens that same copy and
    // sees unsent bytes. Other readers get the cached copy. With O_TRUNC the old contents are not
    // fetched at all.
    if (writes || pending_.contains(node)) {
        if (!pending_.contains(node))
            if (const int error = start_pending(node, (flags & O_TRUNC) == 0); error != 0)
                return error;
        Pending& pending = pending_[node];
        path = pending.local_path;
        if (writes && (flags & O_TRUNC)) {
            if (::truncate(QFile::encodeName(path).constData(), 0) != 0)
                return errno;
            pending.dirty = true;
        }
    } else if (const int error = cached_copy(node, path); error != 0) {
        return error;
    }
    const int fd =
        ::open(QFile::encodeName(path).constData(), (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Counted only once the descriptor exists, because release() takes one off for each writing
    // handle and drops the pending file at zero.
    if (writes)
        ++pending_[node].writers;
    handle = next_handle_++;
    handles_.insert(handle, {node, fd, writes});
    return 0;
}

int DeviceFolder::read(quint64 handle, size_t size, off_t offset, QByteArray& out) {
    const auto it = handles_.constFind(handle);
    if (it == handles_.cend())
        return EBADF;
    // Sized for the full request, then cut to what was read: 4096 bytes asked at offset 1000 of a
    // 1500-byte file leave 500, and a read at the end leaves none.
    out.resize(static_cast<qsizetype>(size));
    const ssize_t got = ::pread(it->fd, out.data(), size, offset);
    if (got < 0)
        return errno;
    out.resize(got);
    return 0;
}

// Stale listings count as well, since nothing is refreshed here.
qint64 DeviceFolder::known_files() const {
    qint64 count = 0;
    for (const Listing& listing : listings_)
        count += listing.files.size();
    return count;
}

} // namespace korinte::mount
