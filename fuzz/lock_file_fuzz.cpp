// Lock files lie in folders other users may write: any text either is no lock or names a
// process number this system can have (or 0 for another host's lock), with a program and a host
// that can be shown as they are; the doctor's reading of a lock says the same as the port's.
#include "fuzz/fuzz_world.h"
#include "platform/port_diagnosis.h"
#include "platform/serial_device_info.h"

#include <limits>
#include <sys/types.h>

using namespace korinte;
using korinte::fuzzing::check;

namespace {

bool shows_as_is(const QString& text) {
    for (const QChar c : text)
        if (!c.isPrint())
            return false;
    return text.size() <= 64 && text == text.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QString host = QStringLiteral("this-host");
    const std::optional<LockHolder> holder = parse_lock_file(text, host);
    if (!holder)
        return 0;
    check(holder->pid >= 0 && holder->pid <= std::numeric_limits<pid_t>::max(),
          "a process number this system can have");
    check(shows_as_is(holder->program) && shows_as_is(holder->host),
          "the program and the host show as they are");
    const bool other_host = !holder->host.isEmpty() && holder->host != host;
    check((holder->pid == 0) == other_host, "only another host's lock names no process here");

    // Written again in QSerialPort's form, the lock reads the same.
    const QByteArray rewritten = QByteArray::number(other_host ? 1 : holder->pid) + '\n' +
                                 holder->program.toUtf8() + '\n' + holder->host.toUtf8() + '\n';
    const std::optional<LockHolder> again = parse_lock_file(rewritten, host);
    check(again && again->pid == holder->pid && again->program == holder->program &&
              again->host == holder->host,
          "a lock written back reads the same");

    const std::optional<LockFacts> facts = parse_lock_text(text, host);
    check(facts && facts->pid == holder->pid && facts->program == holder->program &&
              facts->other_host == other_host,
          "the doctor reads the lock as the port does");
    check(!(facts->alive && facts->other_host), "another host's process is never alive here");
    return 0;
}
