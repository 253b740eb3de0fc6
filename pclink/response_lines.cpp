#include "pclink/response_lines.h"

#include "link/cp932.h"

namespace korinte {

QList<QByteArray> listing_lines(const QByteArray& text) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\r', start);
        if (end < 0)
            end = text.size();
        lines.append(text.mid(start, end - start));
        start = end + 1;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

QStringList response_file_lines(const QByteArray& bytes) {
    QStringList lines;
    for (const QByteArray& line : listing_lines(bytes))
        lines << from_cp932(line);
    return lines;
}

} // namespace korinte
