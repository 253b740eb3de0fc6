#pragma once

#include "mount/file_cache.h"
#include "pclink/device_operations.h"
#include "pclink/listed_file.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <sys/stat.h>

namespace korinte::mount {

// How long a drive's listing answers lookups and reads of its folder before it is asked for
// again. A write or a delete on a drive refreshes its listing at once.
inline constexpr int kListingLifetimeMs = 10'000;

// The device's drives as folders of files, in file system terms: every call answers 0 or an
// errno. Folder and file numbers (inodes) stay the same for the life of the mount. Each call
// that needs the device makes its exchanges on the one channel in turn; while the device is
// away (it fell silent or its port went), every such call fails with ENXIO at once until
// probe() finds it again.
class DeviceFolder {
public:
    static constexpr quint64 kRootNode = 1;

    struct Entry {
        quint64 node = 0;
        QString name;
        bool folder = false;
    };

    // drives as the device spells them ("S1:"), in the order the root folder shows them.
    // line_open tells whether the port is open (and has not gone): an exchange then needs no
    // new start. response_path is where the listings go, as every listing's do.
    DeviceFolder(DeviceOperations& device, std::function<bool()> line_open, QString response_path,
                 FileCache& cache, QStringList drives, bool read_only);

    // Called with true before the line is used and with false after it.
    void set_line_busy_hook(std::function<void(bool)> hook) { line_busy_ = std::move(hook); }
    // Called when the device is found away.
    void set_away_hook(std::function<void()> hook) { went_away_ = std::move(hook); }

    // Asks the device which drives it has. False when it does not answer (the mount starts with
    // the device away and looks for it again).
    bool survey();
    bool away() const { return away_; }
    // The device was not there when the mount began: probe() looks for it.
    void start_away() { away_ = true; }
    // Looks for the device again while it is away; the drives reappear when it answers.
    void probe();

    int lookup(quint64 parent, const QString& name, struct stat& out);
    int getattr(quint64 node, struct stat& out);
    int read_folder(quint64 node, QList<Entry>& out);
    int open(quint64 node, int flags, quint64& handle);
    int create(quint64 parent, const QString& name, int flags, quint64& handle, struct stat& out);
    int read(quint64 handle, size_t size, off_t offset, QByteArray& out);
    int write(quint64 handle, const char* data, size_t size, off_t offset);
    // flush is each close of the file; fsync is fsync. Both send a changed file.
    int flush(quint64 handle);
    int fsync(quint64 handle);
    void release(quint64 handle);
    int unlink(quint64 parent, const QString& name);
    int rename(quint64 parent, const QString& name, quint64 new_parent, const QString& new_name,
               unsigned int flags);
    int truncate(quint64 node, off_t size, struct stat& out);
    // The number of files the listings known now hold.
    qint64 known_files() const;

private:
    struct FileNode {
        int drive = -1;
        QByteArray name; // the device's bytes; as listed when listed
    };
    // A file being written on the PC: its bytes live in local_path until they are sent.
    struct Pending {
        QString folder;
        QString local_path;
        bool dirty = false;     // holds bytes the device does not have yet
        bool on_device = false; // the device lists a file of this name (sent, or rewritten)
        bool unlinked = false;
        int writers = 0;
    };
    struct Handle {
        quint64 node = 0;
        int fd = -1;
        bool writes = false;
    };
    struct Listing {
        bool known = false;
        bool present = false;
        QElapsedTimer age;
        QList<ListedFile> files;
    };

    // The guards of the calls, each 0 when the call may go on, else the errno it answers.
    // EROFS for a change on a read-only mount.
    int refuse_if_read_only() const;
    // ENXIO while the device is away or being looked for.
    int refuse_if_away() const;
    // The drive whose folder node is; EPERM for the root, ENOTDIR for a file.
    int drive_in_folder(quint64 node, int& drive) const;
    // The first guard of a call that refuses it, in the order they are given; 0 when none does.
    static int first_refusal(std::initializer_list<int> guards);

    // Runs one exchange: ENXIO while away, otherwise the errno of its failure.
    int with_device(const std::function<Failure()>& exchange);
    // Opens the port when it is not open, and holds it (with its lock) from then on.
    Failure start_line();
    Failure list_drive(int drive, QList<ListedFile>& files);
    int errno_for(const Failure& failure);
    int drive_of_folder(quint64 node) const;
    quint64 node_for(int drive, const QByteArray& name);
    int fresh_listing(int drive);
    void forget_listing(int drive);
    const ListedFile* listed(int drive, const QByteArray& name) const;
    // The node of a shown name in a drive: a file being written first, then the listing.
    int find(int drive, const QString& name, quint64& node);
    void fill_folder_stat(quint64 node, struct stat& out) const;
    int fill_file_stat(quint64 node, struct stat& out);
    int cached_copy(quint64 node, QString& path);
    int start_pending(quint64 node, bool keep_contents);
    int send_pending(quint64 node);
    void drop_pending(quint64 node);
    QString local_name(const QByteArray& device_name) const;

    DeviceOperations& device_;
    std::function<bool()> line_open_;
    QString response_path_;
    FileCache& cache_;
    QStringList drives_;
    bool read_only_;
    bool away_ = false;
    bool probing_ = false;
    std::function<void(bool)> line_busy_;
    std::function<void()> went_away_;
    QList<Listing> listings_;
    QHash<quint64, FileNode> nodes_;
    QMap<QPair<int, QByteArray>, quint64> node_numbers_;
    QHash<quint64, Pending> pending_;
    QHash<quint64, Handle> handles_;
    quint64 next_node_ = 1000;
    quint64 next_handle_ = 1;
    uid_t uid_;
    gid_t gid_;
};

} // namespace korinte::mount
