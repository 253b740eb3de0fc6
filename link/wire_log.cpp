/*
 * Formats serial traffic as hex dumps and logs it while passing calls through to another port.
 * WireLoggedPort forwards each call to the port it holds by reference, which must outlive it.
 * Bytes read or written go through log_dump, wire_dump and dump_columns, and are logged at debug
 * level. Opening, closing, cleared input and refused writes go through log_wire_step at info
 * level, so steps can be logged without the dumps.
 */
#include "link/wire_log.h"

namespace korinte {

// Off until switched on: only warnings pass by default.
Q_LOGGING_CATEGORY(lcWire, "korinte.wire", QtWarningMsg)

DumpColumns dump_columns(const QByteArray& bytes) {
    DumpColumns columns;
    for (const char c : bytes) {
        // Where char is signed, 0xFE would otherwise be negative and not format as "fe".
        const auto byte = static_cast<unsigned char>(c);
        columns.hex += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0'));
        columns.ascii += byte >= 0x20 && byte < 0x7f ? QLatin1Char(c) : QLatin1Char('.');
    }
    return columns;
}

QStringList wire_dump(char direction, const QByteArray& bytes) {
    QStringList lines;
    for (qsizetype offset = 0; offset < bytes.size(); offset += kDumpBytesPerLine) {
        const DumpColumns columns = dump_columns(bytes.mid(offset, kDumpBytesPerLine));
        // Twenty bytes give two lines, at offsets 0000 and 0010. The second holds 4 bytes, 12
        // characters of hex padded to 48 so the ASCII columns line up. The ASCII text goes in
        // last, so a "%1" among the data is not taken for a placeholder.
        lines << QStringLiteral("%1 %2  %3|%4|")
                     .arg(QLatin1Char(direction))
                     .arg(offset, 4, 16, QLatin1Char('0'))
                     .arg(columns.hex.toUpper().leftJustified(kDumpBytesPerLine * 3))
                     .arg(columns.ascii);
    }
    return lines;
}

void log_wire_step(const QString& step) {
    qCInfo(lcWire).noquote() << "--" << step;
}

namespace {

void log_dump(char direction, const QByteArray& bytes) {
    // Checked first so that no dump is built while debug output is off.
    if (!lcWire().isDebugEnabled() || bytes.isEmpty())
        return;
    for (const QString& line : wire_dump(direction, bytes))
        qCDebug(lcWire).noquote() << line;
}

} // namespace

OpenResult WireLoggedPort::open(int port_number, const LineSettings& settings) {
    const OpenResult result = port_.open(port_number, settings);
    if (lcWire().isInfoEnabled()) {
        const QString line =
            QStringLiteral("COM%1 %2 bit/s, %3, flow %4")
                .arg(port_number)
                .arg(settings.baud)
                .arg(settings.parity == Parity::Odd ? QStringLiteral("8O1") : QStringLiteral("8N1"))
                .arg(settings.flow == FlowControl::XonXoff ? QStringLiteral("XON/XOFF")
                                                           : QStringLiteral("none"));
        log_wire_step(result.ok() ? QStringLiteral("open ") + line
                                  : QStringLiteral("cannot open ") + line + QStringLiteral(": ") +
                                        result.device + QLatin1Char(' ') + result.detail);
    }
    return result;
}

void WireLoggedPort::close() {
    if (port_.is_open())
        log_wire_step(QStringLiteral("close"));
    port_.close();
}

void WireLoggedPort::clear_input() {
    // Counted before the clearing, which discards these bytes.
    const qint64 dropped = port_.bytes_available();
    if (dropped > 0)
        log_wire_step(QStringLiteral("input cleared, %1 bytes not read").arg(dropped));
    port_.clear_input();
}

QByteArray WireLoggedPort::read(qint64 n) {
    const QByteArray bytes = port_.read(n);
    log_dump('<', bytes);
    return bytes;
}

bool WireLoggedPort::write(const QByteArray& data) {
    const bool queued = port_.write(data);
    // Refused bytes are dumped too; the step line after them tells that they were refused.
    log_dump('>', data);
    if (!queued)
        log_wire_step(QStringLiteral("the port refused %1 bytes").arg(data.size()));
    return queued;
}

} // namespace korinte
