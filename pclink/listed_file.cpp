#include "pclink/listed_file.h"

#include "pclink/device_names.h"

namespace korinte {

namespace {

QByteArray trimmed_spaces(const QByteArray& bytes) {
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && bytes[first] == ' ')
        ++first;
    while (last > first && bytes[last - 1] == ' ')
        --last;
    return bytes.mid(first, last - first);
}

} // namespace

ListedFile parse_listing_line(const QByteArray& line) {
    ListedFile file;
    file.line = line;
    file.device_name = dos_name(line);
    bool ok = false;
    const qint64 size = trimmed_spaces(line.mid(13, 7)).toLongLong(&ok);
    file.size = ok && size >= 0 ? size : -1;
    file.date = QString::fromLatin1(trimmed_spaces(line.mid(20)));
    return file;
}

} // namespace korinte
