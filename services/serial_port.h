#pragma once

#include <QByteArray>
#include <QString>

namespace korinte {

enum class Parity { None, Odd };
enum class FlowControl { None, XonXoff };

// Line settings for one opening of the port; data bits 8 and stop bits 1 are fixed by the device.
struct LineSettings {
    qint32 baud = 9600;
    Parity parity = Parity::None;
    FlowControl flow = FlowControl::None;
};

struct OpenResult {
    enum class Kind { Ok, MissingOrBusy, OtherError };
    Kind kind = Kind::Ok;
    int error_code = 0; // platform error number, meaningful for OtherError
    QString detail;     // human-readable cause, for logs and messages
    bool ok() const { return kind == Kind::Ok; }
};

// The one serial port to the device. Numbered like the DOS names: 1 is COM1.
class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens the port with RTS asserted; closes it first if it is open.
    virtual OpenResult open(int port_number, const LineSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // Received bytes waiting to be read.
    virtual qint64 bytes_available() = 0;
    // Reads up to n bytes; callers first make sure n are buffered.
    virtual QByteArray read(qint64 n) = 0;
    // Queues all of data in one call; false when the port refused it.
    virtual bool write(const QByteArray& data) = 0;
    // Bytes queued by write() that have not left the PC yet.
    virtual qint64 bytes_to_write() = 0;
};

} // namespace korinte
