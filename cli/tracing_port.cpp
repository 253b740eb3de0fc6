/*
 * Wraps another serial port and, once a trace is started, logs opens, closes and the bytes passing
 * through. Each call still reaches the inner port whether or not a trace runs. Stamps come from
 * the caller's timer, copied when the trace starts, so they share its zero point.
 */
#include "cli/tracing_port.h"

#include "link/wire_log.h"

#include <QDateTime>

namespace korinte::cli {

bool TracingPort::start_trace(const QString& path, const QElapsedTimer& since, QString& error) {
    auto file = std::make_unique<QFile>(path);
    // Unbuffered, so lines already noted are not lost in a buffer if the program dies. On failure
    // trace_ keeps its former value.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        error = file->errorString();
        return false;
    }
    trace_ = std::move(file);
    since_ = since;
    // The wall-clock moment the stamps count from, so another program can line them up.
    const QDateTime start = QDateTime::currentDateTimeUtc().addMSecs(-since.elapsed());
    // Must follow the assignment of trace_, since note drops text while there is no file.
    note(QStringLiteral("# korinte-cli trace; milliseconds since %1\n")
             .arg(start.toString(Qt::ISODateWithMs)));
    return true;
}

QString TracingPort::dump_lines(double ms, const char* direction, const QByteArray& bytes) {
    QString text;
    for (qsizetype at = 0; at < bytes.size(); at += kDumpBytesPerLine) {
        const DumpColumns columns = dump_columns(bytes.mid(at, kDumpBytesPerLine));
        // The hex column is padded to three characters per byte, so the ASCII column lines up on a
        // short last line: 20 bytes give lines of 16 and 4. The ASCII text is filled in last, so a
        // %1 within the data is not replaced.
        text += QStringLiteral("%1 %2 %3|%4|\n")
                    .arg(ms, 10, 'f', 3)
                    .arg(QLatin1String(direction))
                    .arg(columns.hex, -3 * static_cast<int>(kDumpBytesPerLine))
                    .arg(columns.ascii);
    }
    return text;
}

void TracingPort::note(const QString& text) {
    if (!trace_)
        return;
    trace_->write(text.toUtf8());
}

OpenResult TracingPort::open(int port_number, const LineSettings& settings) {
    // Remembered even without a trace, for last_open.
    last_open_ = inner_.open(port_number, settings);
    opened_once_ = true;
    if (trace_) {
        const double ms = static_cast<double>(since_.nsecsElapsed()) / 1e6;
        note(
            QStringLiteral("%1 open COM%2 %3 bit/s %4 %5: %6\n")
                .arg(ms, 10, 'f', 3)
                .arg(port_number)
                .arg(settings.baud)
                .arg(settings.parity == Parity::Odd ? QStringLiteral("8O1") : QStringLiteral("8N1"))
                .arg(settings.flow == FlowControl::XonXoff ? QStringLiteral("XON/XOFF")
                                                           : QStringLiteral("no flow control"))
                .arg(last_open_.ok() ? QStringLiteral("ok") : last_open_.detail));
    }
    return last_open_;
}

void TracingPort::close() {
    // Asked before closing, so closing a port that is not open adds no line.
    if (trace_ && inner_.is_open())
        note(QStringLiteral("%1 close\n")
                 .arg(static_cast<double>(since_.nsecsElapsed()) / 1e6, 10, 'f', 3));
    inner_.close();
}

QByteArray TracingPort::read(qint64 n) {
    QByteArray bytes = inner_.read(n);
    // Empty reads are left out, so polling does not fill the trace.
    if (trace_ && !bytes.isEmpty())
        note(dump_lines(static_cast<double>(since_.nsecsElapsed()) / 1e6, "in ", bytes));
    return bytes;
}

bool TracingPort::write(const QByteArray& data) {
    // Noted before the inner write, so the bytes appear even when that write fails.
    if (trace_ && !data.isEmpty())
        note(dump_lines(static_cast<double>(since_.nsecsElapsed()) / 1e6, "out", data));
    return inner_.write(data);
}

} // namespace korinte::cli
