#pragma once

#include "link/failure.h"
#include "pclink/listed_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korinte::mount {

// The device as the mount uses it: each call is one exchange on the one channel, and says why
// it failed (FailureCause::kNone when it did not).
class MountDevice {
public:
    virtual ~MountDevice() = default;

    // Opens the port if it is not open (holding it, and its lock, from then on).
    virtual Failure open() = 0;
    // The drive's listing ("S1:", every file); kNotFound when the device has no such drive.
    virtual Failure list(const QByteArray& drive, QList<ListedFile>& files) = 0;
    // Copies the device file into local_path (which must not exist yet).
    virtual Failure fetch(const QByteArray& drive, const QByteArray& name,
                          const QString& local_path) = 0;
    // Sends the PC file at local_path; the device names it after the file's own name.
    virtual Failure send(const QByteArray& drive, const QString& local_path) = 0;
    virtual Failure remove(const QByteArray& drive, const QByteArray& name) = 0;
};

} // namespace korinte::mount
