/*
 * Splits what a QIODevice delivers into lines without loading it whole. next() scans buffer_ from
 * pos_ and calls fill() when it finds no line end; fill() drops the bytes already handed out and
 * appends the next piece. Once data_ended_ is set, next() answers only End.
 */
#include "datacomm/text_line_reader.h"

#include <QIODevice>

namespace korinte {

namespace {
constexpr char kCtrlZ = 0x1A;
}

TextLineReader::TextLineReader(QIODevice& file, qint64 piece_size)
    : file_(file), piece_size_(piece_size) {}

bool TextLineReader::fill() {
    // This moves the current line to the front, so next() keeps its scan position relative to
    // pos_.
    buffer_.remove(0, pos_);
    pos_ = 0;
    const qsizetype kept = buffer_.size();
    buffer_.resize(kept + piece_size_);
    const qint64 got = file_.read(buffer_.data() + kept, piece_size_);
    buffer_.resize(kept + std::max<qint64>(got, 0));
    if (got < 0)
        return false;
    if (got == 0)
        file_ended_ = true;
    return true;
}

TextLineReader::Result TextLineReader::next(QByteArray& line) {
    if (data_ended_)
        return Result::End;
    qsizetype scanned = 0; // bytes after pos_ already known to hold no line end
    for (;;) {
        qsizetype i = pos_ + scanned;
        while (i < buffer_.size() && buffer_[i] != '\r' && buffer_[i] != '\n' &&
               buffer_[i] != kCtrlZ)
            ++i;
        if (i < buffer_.size()) {
            const char end = buffer_[i];
            // With "AB\r" buffered and "\nCD" to come, scanned stays 2 across fill() and pos_ ends
            // at 4; taking the CR at once would make the LF an extra empty line.
            if (end == '\r' && i + 1 == buffer_.size() && !file_ended_) {
                // A CR at the end of the piece: the next piece tells whether LF follows.
                scanned = i - pos_;
                if (!fill())
                    return Result::Error;
                continue;
            }
            line = buffer_.mid(pos_, i - pos_);
            if (end == kCtrlZ) {
                data_ended_ = true;
                buffer_.clear();
                pos_ = 0;
                // A Ctrl-Z straight after a line end adds no empty line.
                return line.isEmpty() ? Result::End : Result::Line;
            }
            pos_ = i + 1;
            if (end == '\r' && pos_ < buffer_.size() && buffer_[pos_] == '\n')
                ++pos_;
            return Result::Line;
        }
        if (file_ended_) {
            data_ended_ = true;
            if (pos_ >= buffer_.size())
                return Result::End;
            line = buffer_.mid(pos_);
            buffer_.clear();
            pos_ = 0;
            return Result::Line;
        }
        scanned = i - pos_;
        if (!fill())
            return Result::Error;
    }
}

} // namespace korinte
