// A Windows branch that compiles nowhere else: an int given where a HANDLE is wanted. The check
// of the Windows branches must refuse it, though every Linux build passes it by.
#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
bool flush_handle(int handle) {
    return ::FlushFileBuffers(handle) != 0;
}
#else
bool flush_handle(int handle) {
    return handle >= 0;
}
#endif
