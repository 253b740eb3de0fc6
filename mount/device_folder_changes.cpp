// What the PC changes on the device: files written on the PC and sent when closed, deleted,
// renamed while unsent, truncated.
#include "mount/device_folder.h"

#include "link/cp932.h"
#include "mount/device_failure.h"
#include "mount/shown_names.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korinte::mount {

// Gives the node a folder of its own holding a file with the device's name, because the send is
// handed only that path and a drive. With keep_contents the present file is brought over first;
// otherwise the file starts empty and nothing is fetched.
int DeviceFolder::start_pending(quint64 node, bool keep_contents) {
    const FileNode file = nodes_.value(node);
    QString original;
    if (keep_contents)
        if (const int error = cached_copy(node, original); error != 0)
            return error;
    Pending pending;
    pending.folder = cache_.new_send_folder();
    if (pending.folder.isEmpty())
        return EIO;
    pending.local_path = pending.folder + QLatin1Char('/') + local_name(file.name);
    const bool made = keep_contents ? QFile::copy(original, pending.local_path)
                                    : QFile(pending.local_path).open(QIODevice::WriteOnly);
    if (!made) {
        QDir(pending.folder).removeRecursively();
        return EIO;
    }
    pending.on_device = listed(file.drive, file.name) != nullptr;
    // An untouched copy equals the device's file and needs no send. An empty start is already a
    // change, so a new file closed without a single write is still sent.
    pending.dirty = !keep_contents;
    pending_.insert(node, pending);
    return 0;
}

// A handle still open on the local file can go on using it, since a removed file lives until its
// last descriptor is closed.
void DeviceFolder::drop_pending(quint64 node) {
    const auto it = pending_.find(node);
    if (it == pending_.end())
        return;
    QDir(it->folder).removeRecursively();
    pending_.erase(it);
}

int DeviceFolder::create(quint64 parent, const QString& name, int flags, quint64& handle,
                         struct stat& out) {
    int drive = -1;
    if (const int refused = first_refusal(
            {refuse_if_read_only(), refuse_if_away(), drive_in_folder(parent, drive)});
        refused != 0)
        return refused;
    const NewName checked = new_device_name(name);
    if (checked.error != 0)
        return checked.error;
    quint64 existing = 0;
    // Searches for the name the device would store, not the one typed, so different spellings of
    // one device name meet the same file.
    const int found = find(drive, shown_name(checked.device_name), existing);
    if (found != 0 && found != ENOENT)
        return found;
    if (found == 0) {
        if (flags & O_EXCL)
            return EEXIST;
        if (const int error = open(existing, flags | O_TRUNC, handle); error != 0)
            return error;
        return fill_file_stat(existing, out);
    }
    const quint64 node = node_for(drive, checked.device_name);
    nodes_[node].name = checked.device_name;
    if (const int error = start_pending(node, false); error != 0)
        return error;
    // A new file is opened for reading and writing whatever access was asked, so its handle counts
    // as a writer and its release() drops the pending file. If the open fails there is no such
    // handle, and the file is dropped here.
    if (const int error = open(node, (flags & ~O_ACCMODE) | O_RDWR, handle); error != 0) {
        drop_pending(node);
        return error;
    }
    return fill_file_stat(node, out);
}

int DeviceFolder::write(quint64 handle, const char* data, size_t size, off_t offset) {
    const auto it = handles_.constFind(handle);
    if (it == handles_.cend() || !it->writes)
        return EBADF;
    size_t done = 0;
    // pwrite() may take fewer bytes than offered: if it takes 1000 of 4096, the next turn writes
    // the remaining 3096 at offset + 1000.
    while (done < size) {
        const ssize_t put =
            ::pwrite(it->fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (put < 0)
            return errno;
        done += static_cast<size_t>(put);
    }
    pending_[it->node].dirty = true;
    return 0;
}

// Does nothing unless the file changed since its last send, so several closes in a row send it
// once. After a failure dirty stays set, and another flush tries again.
int DeviceFolder::send_pending(quint64 node) {
    const auto it = pending_.find(node);
    if (it == pending_.end() || !it->dirty || it->unlinked)
        return 0;
    // The name and path are copied out, and the entry is looked up again after the exchange, so no
    // iterator is relied on across it.
    const FileNode file = nodes_.value(node);
    const QString local_path = it->local_path;
    const int error = with_device([&] {
        const Failure failure =
            failure_of(device_.send(local_path, drives_[file.drive].toLatin1()));
        // The send closes the port after it; the mount holds the port, and its lock, throughout.
        if (failure.cause != FailureCause::kPortFailed)
            device_.open();
        return failure;
    });
    // However the device said no, the file was not sent; only a device already away says so.
    if (error != 0)
        return error == ENXIO ? ENXIO : EIO;
    Pending& sent = pending_[node];
    sent.dirty = false;
    sent.on_device = true;
    // The new listing gives the file its size and date; the bytes just sent are its copy.
    forget_listing(file.drive);
    if (fresh_listing(file.drive) == 0)
        if (const ListedFile* entry = listed(file.drive, file.name)) {
            // Built from the new listing, this is the key cached_copy() will ask for, so reading
            // the file back needs no fetch. If the copy or its adoption fails, the result is still
            // 0, because the send itself succeeded.
            const CacheKey key{drives_[file.drive].toLatin1(), entry->device_name, entry->size,
                               entry->date};
            const QString copy = cache_.part_path(key);
            QFile::remove(copy);
            if (!QFile::copy(local_path, copy) || !cache_.adopt(copy, key))
                QFile::remove(copy);
        }
    return 0;
}

int DeviceFolder::flush(quint64 handle) {
    const auto it = handles_.constFind(handle);
    if (it == handles_.cend())
        return EBADF;
    return it->writes ? send_pending(it->node) : 0;
}

int DeviceFolder::fsync(quint64 handle) {
    return flush(handle);
}

void DeviceFolder::release(quint64 handle) {
    const auto it = handles_.find(handle);
    if (it == handles_.end())
        return;
    // Copied first, because the erase ends the iterator's life.
    const Handle released = *it;
    handles_.erase(it);
    ::close(released.fd);
    if (!released.writes)
        return;
    // With two writers, the first release takes the count from 2 to 1 and keeps the local file;
    // the second takes it to 0 and drops it.
    const auto p = pending_.find(released.node);
    if (p == pending_.end())
        return;
    // The last writer is gone: bytes that were sent are the device's now, and bytes whose send
    // failed are given up, so the device keeps its earlier file and nothing unsent is listed.
    if (--p->writers <= 0)
        drop_pending(released.node);
}

int DeviceFolder::unlink(quint64 parent, const QString& name) {
    int drive = -1;
    if (const int refused = first_refusal(
            {refuse_if_read_only(), refuse_if_away(), drive_in_folder(parent, drive)});
        refused != 0)
        return refused;
    quint64 node = 0;
    if (const int error = find(drive, name, node); error != 0)
        return error;
    // The entry is marked, not dropped: open handles keep their local file, send_pending() skips
    // it, and the last writer's release() removes it. If the device does not list the file, no
    // exchange is needed.
    if (const auto p = pending_.find(node); p != pending_.end()) {
        p->unlinked = true;
        if (!p->on_device)
            return 0;
    }
    const FileNode file = nodes_.value(node);
    const ListedFile* entry = listed(file.drive, file.name);
    // The listing's spelling is preferred, since names are matched without regard to a final dot.
    const QByteArray device_name = entry != nullptr ? entry->device_name : file.name;
    const int error = with_device(
        [&] { return failure_of(device_.remove(drives_[drive].toLatin1(), device_name)); });
    // Forgotten after a failed delete too, so the next use asks the device what is really there.
    forget_listing(drive);
    return error;
}

int DeviceFolder::rename(quint64 parent, const QString& name, quint64 new_parent,
                         const QString& new_name, unsigned int flags) {
    constexpr unsigned int kNoReplace = 1; // RENAME_NOREPLACE
    // A flag other than the no-replace bit is refused: 2 & ~1 leaves 2, hence EINVAL.
    if (const int refused = first_refusal(
            {refuse_if_read_only(), (flags & ~kNoReplace) != 0 ? EINVAL : 0, refuse_if_away()});
        refused != 0)
        return refused;
    // Only a file in a drive's folder is renamed, and only into a drive's folder.
    int drive = -1;
    int new_drive = -1;
    if (drive_in_folder(parent, drive) != 0 || drive_in_folder(new_parent, new_drive) != 0)
        return EPERM;
    quint64 node = 0;
    if (const int error = find(drive, name, node); error != 0)
        return error;
    const auto p = pending_.find(node);
    // The device has no command to rename a file; only one the PC still holds can change name.
    if (p == pending_.end() || p->on_device || !p->dirty)
        return EPERM;
    const NewName checked = new_device_name(new_name);
    if (checked.error != 0)
        return checked.error;
    quint64 target = 0;
    const int found = find(new_drive, shown_name(checked.device_name), target);
    if (found != 0 && found != ENOENT)
        return found;
    // The new name leads to the same file, as when only the case differs, so there is nothing to
    // move.
    if (found == 0 && target == node)
        return 0;
    if (found == 0 && (flags & kNoReplace))
        return EEXIST;
    // A target still being written is marked unlinked so that its own close does not send it under
    // the name now taken.
    if (found == 0)
        if (const auto other = pending_.find(target); other != pending_.end())
            other->unlinked = true;
    const QString moved = p->folder + QLatin1Char('/') + local_name(checked.device_name);
    // The local file must carry the new name, since the send works from its path. Descriptors
    // already open stay valid.
    if (moved != p->local_path && !QFile::rename(p->local_path, moved))
        return EIO;
    Pending pending = *p;
    pending.local_path = moved;
    pending.on_device = listed(new_drive, checked.device_name) != nullptr;
    pending_.erase(p);
    const quint64 renamed = node_for(new_drive, checked.device_name);
    nodes_[renamed].name = checked.device_name;
    pending_.insert(renamed, pending);
    // Node numbers depend on drive and name, so the file now has another one. Handles left on the
    // old number would no longer lead write(), flush() and release() to the pending file.
    for (Handle& handle : handles_)
        if (handle.node == node)
            handle.node = renamed;
    return 0;
}

int DeviceFolder::truncate(quint64 node, off_t size, struct stat& out) {
    if (const int refused = first_refusal({refuse_if_read_only(), refuse_if_away()}); refused != 0)
        return refused;
    // nodes_ holds only files, so the root and the drive folders end here.
    if (!nodes_.contains(node))
        return EISDIR;
    // Cutting to 0 needs none of the old bytes and skips the fetch; cutting 300 bytes to 100 needs
    // the whole file on the PC first.
    if (!pending_.contains(node))
        if (const int error = start_pending(node, size != 0); error != 0)
            return error;
    Pending& pending = pending_[node];
    if (::truncate(QFile::encodeName(pending.local_path).constData(), size) != 0)
        return errno;
    pending.dirty = true;
    // Truncated without an open file (truncate(1)): the change is sent now.
    if (pending.writers == 0) {
        // The pending file is dropped before the error is looked at, because no writer exists
        // whose release() would do it. After a good send, the stat below comes from the listing.
        const int error = send_pending(node);
        drop_pending(node);
        if (error != 0)
            return error;
    }
    return fill_file_stat(node, out);
}

} // namespace korinte::mount
