/*
 * Turns a Failure into one line of text for the user. failure_words() looks at the port problem
 * first, then at the file problem, and returns an empty string when neither is set. FailureTold
 * hands that result on to the dialogs.
 */
#include "mount/failure_words.h"

#include <QDir>

namespace korinte::mount {

namespace {

QString port_words(const PortProblem& port) {
    const OpenResult& open = port.result;
    QString why;
    switch (open.cause) {
    case OpenResult::Cause::Missing:
        why = QStringLiteral("no such device");
        break;
    case OpenResult::Cause::Busy:
        why = open.holder_pid > 0 ? QStringLiteral("in use by process %1").arg(open.holder_pid)
                                  : QStringLiteral("in use by another program");
        break;
    case OpenResult::Cause::NoPermission:
        why = QStringLiteral("no permission to open it");
        break;
    case OpenResult::Cause::NotSerial:
        why = QStringLiteral("not a serial port");
        break;
    case OpenResult::Cause::Unknown:
        why = open.detail.isEmpty() ? QStringLiteral("error %1").arg(open.error_code) : open.detail;
        break;
    }
    const QString device = open.device.isEmpty() ? QString() : open.device + QStringLiteral(": ");
    // The three-argument arg() fills the places in one pass, so a % sign in a device path or an
    // error detail is not taken for another place. simplified() then turns line breaks from a
    // system message into single spaces.
    return QStringLiteral("COM%1 cannot be opened (%2%3)")
        .arg(QString::number(port.port_number), device, why)
        .simplified();
}

} // namespace

QString failure_words(const Failure& failure) {
    if (failure.port)
        return port_words(*failure.port);
    if (failure.file) {
        const FileProblem& file = *failure.file;
        const QString path = QDir::toNativeSeparators(file.path);
        return (file.cause.isEmpty()
                    ? QStringLiteral("a PC file failed: %1").arg(path)
                    : QStringLiteral("a PC file failed: %1: %2").arg(path, file.cause))
            .simplified();
    }
    return {};
}

} // namespace korinte::mount
