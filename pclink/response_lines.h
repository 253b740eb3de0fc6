#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace korinte {

// The response file's bytes split into lines; the file holds the device's listing lines ended by CR
// LF.

// The listing lines as the device sent them, for the bench's file list: a line ends at CR (a LF
// right after it is skipped), as in the details window; a lone LF stays inside its line. A last
// line may lack its end.
QList<QByteArray> listing_lines(const QByteArray& text);

// The lines for the details window: decoded from code page 932, each ending at CR (a LF right
// after it is skipped).
QStringList response_file_lines(const QByteArray& bytes);

} // namespace korinte
