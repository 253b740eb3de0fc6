#include "platform/driver_queue.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace korinte {

qint64 driver_output_queue(qintptr handle) {
#if defined(Q_OS_UNIX) && defined(TIOCOUTQ)
    if (handle < 0)
        return -1;
    int queued = 0;
    if (::ioctl(static_cast<int>(handle), TIOCOUTQ, &queued) != 0)
        return -1;
    return queued;
#elif defined(Q_OS_WIN)
    // The communications driver's own count of bytes still to send.
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(reinterpret_cast<HANDLE>(handle), &errors, &status))
        return -1;
    return static_cast<qint64>(status.cbOutQue);
#else
    Q_UNUSED(handle);
    return -1;
#endif
}

bool drain_driver(qintptr handle) {
#if defined(Q_OS_UNIX)
    if (handle < 0)
        return false;
    int result = 0;
    do {
        result = ::tcdrain(static_cast<int>(handle));
    } while (result != 0 && errno == EINTR);
    return result == 0;
#elif defined(Q_OS_WIN)
    // Returns once the driver has sent everything written to the port.
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
#else
    Q_UNUSED(handle);
    return false;
#endif
}

} // namespace korinte
