/*
 * Pushes a file's data out of Qt's buffer and then out of the system's, with the call each
 * platform offers.
 */
#include "files/disk_sync.h"

#include <QFileDevice>
#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <io.h>
#elif defined(Q_OS_UNIX)
#include <cerrno>
#include <unistd.h>
#endif

namespace korinte {

bool sync_to_disk(QFileDevice& file) {
    // The system can only sync bytes that flush() has handed to it.
    if (!file.flush())
        return false;
    const int handle = file.handle();
    if (handle < 0)
        return false;
#if defined(Q_OS_WIN)
    return ::_commit(handle) == 0;
#elif defined(Q_OS_LINUX)
    int result = 0;
    // A call interrupted by a signal has not failed for good, so EINTR repeats it.
    do {
        result = ::fdatasync(handle);
    } while (result != 0 && errno == EINTR);
    return result == 0;
#elif defined(Q_OS_UNIX)
    int result = 0;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    return result == 0;
#else
    return true;
#endif
}

} // namespace korinte
