#pragma once

#include <QByteArray>

class QIODevice;

namespace korinte {

// Reads the lines of a text file a piece at a time. A line ends at CR LF, LF or CR (the line end
// is not part of it); a last line without a line end still counts; a Ctrl-Z ends the data.
class TextLineReader {
public:
    enum class Result { Line, End, Error };

    explicit TextLineReader(QIODevice& file, qint64 piece_size = 4096);
    Result next(QByteArray& line);

private:
    // Reads the next piece behind what is buffered; false when the device reports an error.
    bool fill();

    QIODevice& file_;
    qint64 piece_size_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool file_ended_ = false;
    bool data_ended_ = false;
};

} // namespace korinte
