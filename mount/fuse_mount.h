#pragma once

#include "mount/device_folder.h"

#include <QHash>
#include <QList>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>

struct fuse_session;

namespace korinte::mount {

// The device folder mounted through FUSE's low-level interface, served on this thread's Qt
// event loop: a socket notifier on the session's file descriptor takes each request in turn.
// While a request uses the line the notifier is off, so the next one waits in the kernel and
// the channel serves one request at a time from one thread.
class FuseMount {
public:
    explicit FuseMount(DeviceFolder& folder);
    ~FuseMount();
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    // Mounts at mount_point; false with why when the kernel or fusermount3 refuses.
    bool mount(const QString& mount_point, bool read_only, QString& why);
    // Unmounts, if mounted.
    void unmount();
    // Called once the mount has ended from outside (fusermount3 -u, umount).
    void set_ended_hook(std::function<void()> hook) { ended_ = std::move(hook); }
    // Takes requests or lets them wait in the kernel.
    void set_taking_requests(bool taking);

    DeviceFolder& folder() { return folder_; }
    // A folder's entries as they were when it was opened, read out by offset until released.
    quint64 keep_open_folder(const QList<DeviceFolder::Entry>& entries);
    QHash<quint64, QList<DeviceFolder::Entry>>& open_folders() { return open_folders_; }

private:
    void take_request();

    DeviceFolder& folder_;
    fuse_session* session_ = nullptr;
    bool mounted_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> ended_;
    struct Buffer;
    std::unique_ptr<Buffer> buffer_;
    QHash<quint64, QList<DeviceFolder::Entry>> open_folders_;
    quint64 next_folder_handle_ = 1;
};

} // namespace korinte::mount
