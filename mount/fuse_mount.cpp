// Serves the kernel's file requests from a DeviceFolder, on the Qt event loop. mount() opens a
// FUSE session and watches its descriptor; each time it is readable, take_request() reads one
// request and libfuse calls the matching handler from operations(). The handler finds the
// FuseMount through the request, asks the folder, and sends one reply, either data or an errno
// value. The folder's busy hook switches the watching off while the line is in use. Folder
// listings are kept in open_folders_ from opendir to releasedir.
#define FUSE_USE_VERSION 312
#include "mount/fuse_mount.h"

#include <fuse_lowlevel.h>

#include <QFile>
#include <QHash>
#include <QList>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

namespace korinte::mount {

namespace {

// How long the kernel may keep a name or a file's attributes before it asks again: short, so
// that the drives of a device that went away and came back reappear within a second.
constexpr double kAttributeSeconds = 1.0;

// The pointer is the one mount() passes to fuse_session_new() as user data.
FuseMount& mount_of(fuse_req_t req) {
    return *static_cast<FuseMount*>(fuse_req_userdata(req));
}

DeviceFolder& folder_of(fuse_req_t req) {
    return mount_of(req).folder();
}

QString name_of(const char* name) {
    return QString::fromUtf8(name);
}

// The node number the kernel will use in later requests is st_ino, so the folder must fill it in
// whenever it returns 0.
void reply_entry(fuse_req_t req, int error, const struct stat& st) {
    if (error != 0) {
        fuse_reply_err(req, error);
        return;
    }
    fuse_entry_param entry = {};
    entry.ino = st.st_ino;
    entry.attr = st;
    entry.attr_timeout = kAttributeSeconds;
    entry.entry_timeout = kAttributeSeconds;
    fuse_reply_entry(req, &entry);
}

// The flag is asked for only when the kernel offers it, because libfuse ends the session over a
// wanted flag that is not in capable.
void on_init(void*, fuse_conn_info* conn) {
    // An open with O_TRUNC comes with the flag, so a file written anew is not fetched first.
    if (conn->capable & FUSE_CAP_ATOMIC_O_TRUNC)
        conn->want |= FUSE_CAP_ATOMIC_O_TRUNC;
}

void on_lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
    struct stat st = {};
    const int error = folder_of(req).lookup(parent, name_of(name), st);
    reply_entry(req, error, st);
}

void on_getattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
    struct stat st = {};
    if (const int error = folder_of(req).getattr(ino, st); error != 0) {
        fuse_reply_err(req, error);
        return;
    }
    fuse_reply_attr(req, &st, kAttributeSeconds);
}

void on_setattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int to_set, fuse_file_info*) {
    // The device keeps no owner or mode; its files' times are its own clock's.
    if (to_set & (FUSE_SET_ATTR_MODE | FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID)) {
        fuse_reply_err(req, EPERM);
        return;
    }
    struct stat st = {};
    // A request that sets only times gets the current attributes back as a success. The times it
    // carries are not passed on, so setting them does not fail but has no effect.
    const int error = (to_set & FUSE_SET_ATTR_SIZE)
                          ? folder_of(req).truncate(ino, attr->st_size, st)
                          : folder_of(req).getattr(ino, st);
    if (error != 0) {
        fuse_reply_err(req, error);
        return;
    }
    fuse_reply_attr(req, &st, kAttributeSeconds);
}

// EPERM is the usual errno of a filesystem that cannot make or remove this kind of entry. The five
// handlers below never reach the folder.
void refuse_permission(fuse_req_t req) {
    fuse_reply_err(req, EPERM);
}

void on_mknod(fuse_req_t req, fuse_ino_t, const char*, mode_t, dev_t) {
    refuse_permission(req);
}
void on_mkdir(fuse_req_t req, fuse_ino_t, const char*, mode_t) {
    refuse_permission(req);
}
void on_rmdir(fuse_req_t req, fuse_ino_t, const char*) {
    refuse_permission(req);
}
void on_symlink(fuse_req_t req, const char*, fuse_ino_t, const char*) {
    refuse_permission(req);
}
void on_link(fuse_req_t req, fuse_ino_t, fuse_ino_t, const char*) {
    refuse_permission(req);
}

void on_unlink(fuse_req_t req, fuse_ino_t parent, const char* name) {
    // fuse_reply_err() with 0 means success, so the folder's result can be sent as it is.
    fuse_reply_err(req, folder_of(req).unlink(parent, name_of(name)));
}

void on_rename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t new_parent,
               const char* new_name, unsigned int flags) {
    // The flags, such as RENAME_NOREPLACE, go to the folder, which decides on them.
    fuse_reply_err(
        req, folder_of(req).rename(parent, name_of(name), new_parent, name_of(new_name), flags));
}

void on_open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
    quint64 handle = 0;
    if (const int error = folder_of(req).open(ino, fi->flags, handle); error != 0) {
        fuse_reply_err(req, error);
        return;
    }
    fi->fh = handle;
    // A failed reply means the open was interrupted and the kernel holds no handle. No release
    // request will follow, so the handle is given back here.
    if (fuse_reply_open(req, fi) != 0)
        folder_of(req).release(handle);
}

void on_create(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t, fuse_file_info* fi) {
    quint64 handle = 0;
    struct stat st = {};
    if (const int error = folder_of(req).create(parent, name_of(name), fi->flags, handle, st);
        error != 0) {
        fuse_reply_err(req, error);
        return;
    }
    fi->fh = handle;
    // Create answers lookup and open in one reply, so the entry is filled in here and not by
    // reply_entry(). As in on_open(), a failed reply gives the handle back.
    fuse_entry_param entry = {};
    entry.ino = st.st_ino;
    entry.attr = st;
    entry.attr_timeout = kAttributeSeconds;
    entry.entry_timeout = kAttributeSeconds;
    if (fuse_reply_create(req, &entry, fi) != 0)
        folder_of(req).release(handle);
}

void on_read(fuse_req_t req, fuse_ino_t, size_t size, off_t off, fuse_file_info* fi) {
    QByteArray data;
    if (const int error = folder_of(req).read(fi->fh, size, off, data); error != 0) {
        fuse_reply_err(req, error);
        return;
    }
    // The length sent is what was read, not what was asked for; a shorter reply tells the kernel
    // that the file ends there.
    fuse_reply_buf(req, data.constData(), static_cast<size_t>(data.size()));
}

void on_write(fuse_req_t req, fuse_ino_t, const char* buf, size_t size, off_t off,
              fuse_file_info* fi) {
    if (const int error = folder_of(req).write(fi->fh, buf, size, off); error != 0) {
        fuse_reply_err(req, error);
        return;
    }
    // write() reports no partial count, so a result of 0 is answered as all size bytes taken.
    fuse_reply_write(req, size);
}

// Flush comes at each close() of a descriptor and its error reaches the program that closes. A
// failure to be noticed has to come out here or in fsync.
void on_flush(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
    fuse_reply_err(req, folder_of(req).flush(fi->fh));
}

void on_fsync(fuse_req_t req, fuse_ino_t, int, fuse_file_info* fi) {
    fuse_reply_err(req, folder_of(req).fsync(fi->fh));
}

// Release comes once, after the last descriptor is closed, and nobody waits for its result, so the
// answer is 0.
void on_release(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
    folder_of(req).release(fi->fh);
    fuse_reply_err(req, 0);
}

void on_opendir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
    QList<DeviceFolder::Entry> entries;
    if (const int error = folder_of(req).read_folder(ino, entries); error != 0) {
        fuse_reply_err(req, error);
        return;
    }
    // The listing is kept as it is now, so that the offsets on_readdir() hands out stay right even
    // if the folder changes in the meantime.
    fi->fh = mount_of(req).keep_open_folder(entries);
    if (fuse_reply_open(req, fi) != 0)
        mount_of(req).open_folders().remove(fi->fh);
}

void on_readdir(fuse_req_t req, fuse_ino_t, size_t size, off_t off, fuse_file_info* fi) {
    const auto& folders = mount_of(req).open_folders();
    const auto it = folders.constFind(fi->fh);
    if (it == folders.cend()) {
        fuse_reply_err(req, EBADF);
        return;
    }
    QByteArray buffer(static_cast<qsizetype>(size), '\0');
    size_t used = 0;
    // An offset is the index of the next entry to send. With five entries and room for three, the
    // first call sends indexes 0 to 2 with offsets 1 to 3; the next comes with off 3 and sends the
    // rest. At off 5 the loop does not run, and the empty reply ends the listing.
    for (qsizetype i = off; i < it->size(); ++i) {
        const DeviceFolder::Entry& entry = it->at(i);
        struct stat st = {};
        // A directory entry carries only the node number and the file type, so the rest of st
        // stays zero.
        st.st_ino = entry.node;
        st.st_mode = entry.folder ? S_IFDIR : S_IFREG;
        const QByteArray name = entry.name.toUtf8();
        const size_t needed =
            fuse_add_direntry(req, buffer.data() + used, size - used, name.constData(), &st, i + 1);
        // fuse_add_direntry() returns the room the entry needs even when it does not fit, and then
        // writes nothing. The entry is left out of used and goes first in the next reply.
        if (needed > size - used)
            break;
        used += needed;
    }
    fuse_reply_buf(req, buffer.constData(), used);
}

void on_releasedir(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
    mount_of(req).open_folders().remove(fi->fh);
    fuse_reply_err(req, 0);
}

void on_statfs(fuse_req_t req, fuse_ino_t) {
    // The device does not say how much room it has: no size and no free blocks are claimed.
    struct statvfs st = {};
    st.f_bsize = 512;
    st.f_frsize = 512;
    st.f_files = static_cast<fsfilcnt_t>(folder_of(req).known_files());
    st.f_namemax = 12;
    fuse_reply_statfs(req, &st);
}

// ENOTSUP is the usual answer of a filesystem without extended attributes; all four calls give it.
void on_setxattr(fuse_req_t req, fuse_ino_t, const char*, const char*, size_t, int) {
    fuse_reply_err(req, ENOTSUP);
}
void on_getxattr(fuse_req_t req, fuse_ino_t, const char*, size_t) {
    fuse_reply_err(req, ENOTSUP);
}
void on_listxattr(fuse_req_t req, fuse_ino_t, size_t) {
    fuse_reply_err(req, ENOTSUP);
}
void on_removexattr(fuse_req_t req, fuse_ino_t, const char*) {
    fuse_reply_err(req, ENOTSUP);
}

// A request needs its handler set here to reach the folder; libfuse answers for the ones left
// null.
fuse_lowlevel_ops operations() {
    fuse_lowlevel_ops ops = {};
    ops.init = on_init;
    ops.lookup = on_lookup;
    ops.getattr = on_getattr;
    ops.setattr = on_setattr;
    ops.mknod = on_mknod;
    ops.mkdir = on_mkdir;
    ops.unlink = on_unlink;
    ops.rmdir = on_rmdir;
    ops.symlink = on_symlink;
    ops.rename = on_rename;
    ops.link = on_link;
    ops.open = on_open;
    ops.read = on_read;
    ops.write = on_write;
    ops.flush = on_flush;
    ops.release = on_release;
    ops.fsync = on_fsync;
    ops.opendir = on_opendir;
    ops.readdir = on_readdir;
    ops.releasedir = on_releasedir;
    ops.statfs = on_statfs;
    ops.setxattr = on_setxattr;
    ops.getxattr = on_getxattr;
    ops.listxattr = on_listxattr;
    ops.removexattr = on_removexattr;
    ops.create = on_create;
    return ops;
}

} // namespace

// Defined here so that the header needs no FUSE headers. libfuse allocates mem on the first
// receive and uses it again for later requests, so it is freed once, with the mount.
struct FuseMount::Buffer {
    fuse_buf buf = {};
    ~Buffer() { std::free(buf.mem); }
};

FuseMount::FuseMount(DeviceFolder& folder) : folder_(folder), buffer_(std::make_unique<Buffer>()) {
    folder_.set_line_busy_hook([this](bool busy) { set_taking_requests(!busy); });
}

FuseMount::~FuseMount() {
    unmount();
}

bool FuseMount::mount(const QString& mount_point, bool read_only, QString& why) {
    // With default_permissions the kernel checks access against the mode bits in the attributes,
    // so the handlers do not check it themselves.
    QByteArray options = "fsname=korinte,subtype=korinte,default_permissions";
    if (read_only)
        options += ",ro";
    QByteArray program = "korinte-mount";
    QByteArray dash_o = "-o";
    char* argv[] = {program.data(), dash_o.data(), options.data(), nullptr};
    fuse_args args = FUSE_ARGS_INIT(3, argv);
    static const fuse_lowlevel_ops ops = operations();
    session_ = fuse_session_new(&args, &ops, sizeof ops, this);
    fuse_opt_free_args(&args);
    if (session_ == nullptr) {
        why = QStringLiteral("FUSE refused the session's options");
        return false;
    }
    const QByteArray point = QFile::encodeName(mount_point);
    if (fuse_session_mount(session_, point.constData()) != 0) {
        why = QStringLiteral("the mount failed (is /dev/fuse there, and fusermount3 installed?)");
        // The session is cleared here so that a later unmount(), also from the destructor, finds
        // nothing to do.
        fuse_session_destroy(session_);
        session_ = nullptr;
        return false;
    }
    mounted_ = true;
    // The descriptor exists only once the session is mounted, so the notifier cannot be made
    // earlier.
    notifier_ = std::make_unique<QSocketNotifier>(fuse_session_fd(session_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { take_request(); });
    return true;
}

// Handles count up from 1 and are not reused on release, so an old handle cannot reach another
// folder's listing.
quint64 FuseMount::keep_open_folder(const QList<DeviceFolder::Entry>& entries) {
    const quint64 handle = next_folder_handle_++;
    open_folders_.insert(handle, entries);
    return handle;
}

void FuseMount::set_taking_requests(bool taking) {
    // There is no notifier before mount() or after unmount(), and the call then does nothing.
    if (notifier_)
        notifier_->setEnabled(taking);
}

void FuseMount::take_request() {
    const int received = fuse_session_receive_buf(session_, &buffer_->buf);
    // Nothing was read this time; the notifier stays on and fires again when a request is there.
    if (received == -EINTR || received == -EAGAIN)
        return;
    if (received <= 0 || fuse_session_exited(session_)) {
        // The descriptor of an ended session can go on waking the notifier, so it is switched off
        // before the hook is called. The session itself stays until unmount().
        notifier_->setEnabled(false);
        if (ended_)
            ended_();
        return;
    }
    // The handler runs inside this call, and the names and written data it gets point into
    // buffer_. Another receive before it returns would overwrite them, which is why the notifier
    // must be off while the line is busy.
    fuse_session_process_buf(session_, &buffer_->buf);
}

void FuseMount::unmount() {
    // The notifier goes first, since destroying the session closes the descriptor it watches.
    notifier_.reset();
    if (session_ == nullptr)
        return;
    if (mounted_)
        fuse_session_unmount(session_);
    mounted_ = false;
    fuse_session_destroy(session_);
    session_ = nullptr;
}

} // namespace korinte::mount
