/*
 * Reads the saved listing whole and splits it into lines, keeping a missing file, an unreadable
 * one and a readable one apart in the result.
 */
#include "session/response_file.h"

#include "pclink/response_lines.h"

#include <QFile>

namespace korinte {

ResponseFileRead read_response_file(const QString& path) {
    ResponseFileRead result;
    QFile file(path);
    if (!file.exists())
        return result;
    result.exists = true;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll() only returns bytes, so a failure shows here; whatever was read before it is
    // dropped and lines stays empty.
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    result.lines = response_file_lines(bytes);
    return result;
}

} // namespace korinte
