#pragma once

// The support log of the wire: every byte that crosses the serial port, as a hex dump with an
// ASCII column, and one line per exchange step. Both go to the logging category "korinte.wire",
// which is off until the environment panel's check box, QT_LOGGING_RULES
// ("korinte.wire=true") or the command line's --trace switch it on.

#include "services/serial_port.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QStringList>

namespace korinte {

const QLoggingCategory& lcWire();

// The bytes per line of a hex dump, and one line's bytes in its two columns: each byte as two
// lower-case hex digits and a blank, and as ASCII ('.' for a byte that is not printable).
constexpr qsizetype kDumpBytesPerLine = 16;
struct DumpColumns {
    QString hex;
    QString ascii;
};
DumpColumns dump_columns(const QByteArray& bytes);

// The dump lines of one read or write: direction '>' (PC to device) or '<' (device to PC),
// the offset, up to 16 bytes in hex and the same bytes as ASCII ('.' for the others), e.g.
//   > 0000  01 01 FE 03 00 43 46 46 CF 00                   |.....CFF..|
QStringList wire_dump(char direction, const QByteArray& bytes);

// One exchange step ("command CFF sent", "block 3", "time-out"), when the wire log is on.
void log_wire_step(const QString& step);

// A serial port that passes everything to another one and logs what crosses it.
class WireLoggedPort : public SerialPort {
public:
    explicit WireLoggedPort(SerialPort& port) : port_(port) {}

    OpenResult open(int port_number, const LineSettings& settings) override;
    void close() override;
    bool is_open() const override { return port_.is_open(); }
    qint64 bytes_available() override { return port_.bytes_available(); }
    void clear_input() override;
    QByteArray read(qint64 n) override;
    bool write(const QByteArray& data) override;
    int last_write_error() const override { return port_.last_write_error(); }
    qint64 bytes_to_write() override { return port_.bytes_to_write(); }
    qint64 ms_until_sent() override { return port_.ms_until_sent(); }
    using SerialPort::expect_bytes;
    void expect_bytes(qint64 n, ExpectedBytes kind) override { port_.expect_bytes(n, kind); }
    qint64 ms_until_off_line() override { return port_.ms_until_off_line(); }
    void drain() override { port_.drain(); }

private:
    SerialPort& port_;
};

} // namespace korinte
