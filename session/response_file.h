#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korinte {

// The last file listing as the response file holds it. A missing file is no error: no listing
// has been made yet.
struct ResponseFileRead {
    bool exists = false;
    QStringList lines;
    QString error; // the platform's reason when the file exists but could not be read
};

ResponseFileRead read_response_file(const QString& path);

} // namespace korinte
