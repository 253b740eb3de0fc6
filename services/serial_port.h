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

// Bits one byte takes on the line: a start bit, 8 data bits, the parity bit if any, a stop bit.
inline int bits_per_byte(const LineSettings& settings) {
    return settings.parity == Parity::None ? 10 : 11;
}

// Who may open a device file: its owner, its group and its mode, and whether the user of this
// program belongs to that group in the system's group list (the session may not know it yet).
struct DeviceNodeAccess {
    QString owner;
    QString group;
    quint32 group_id = 0;
    int mode = -1; // permission bits; -1 when not known
    bool user_in_group = false;
    bool known() const { return mode >= 0; }
};

struct OpenResult {
    enum class Kind { Ok, MissingOrBusy, OtherError };
    // Why a port did not open, as far as the platform can tell. NotSerial: the file opened but
    // is no terminal (/dev/null, a plain file).
    enum class Cause { Unknown, Missing, Busy, NoPermission, NotSerial };
    Kind kind = Kind::Ok;
    int error_code = 0; // platform error number, meaningful for OtherError
    QString detail;     // human-readable cause, for logs and messages
    Cause cause = Cause::Unknown;
    QString device{};          // the device file the port number led to (empty: not known)
    qint64 holder_pid = 0;     // for Busy: the process a lock file names (0: none named)
    QString holder_name{};     // and that process's program name, when the lock file gives it
    DeviceNodeAccess access{}; // for NoPermission: who may open the device file
    bool ok() const { return kind == Kind::Ok; }
};

// The one serial port to the device. Numbered like the DOS names: 1 is COM1.
// What the program does once the bytes a wait expects are in: answer the device, or read on;
// or, for a frame's first byte, read on from it to the frame's header (any other byte there is
// answered, as an answer's is).
enum class ExpectedBytes { kAnswered, kContinued, kFrameStart };

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens the port with RTS asserted; closes it first if it is open.
    virtual OpenResult open(int port_number, const LineSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // Received bytes waiting to be read.
    virtual qint64 bytes_available() = 0;
    // Drops every received byte not read yet, those the driver still holds included.
    virtual void clear_input() = 0;
    // The next wait needs n received bytes in all (a frame header, a block): the port may save
    // its wake-ups of the event pump until that many are in, or until the rest is overdue at
    // the line's speed. 0 or 1: wake at every arrival. Ports that cannot tell wake every time.
    // kContinued: the program reads on into more bytes of the same run when these are in (a
    // frame's header before its payload), so nothing is answered on them and the port may see
    // them a little after they came.
    virtual void expect_bytes(qint64 n, ExpectedBytes kind) {
        (void)n;
        (void)kind;
    }
    void expect_bytes(qint64 n) { expect_bytes(n, ExpectedBytes::kAnswered); }
    // Reads up to n bytes; callers first make sure n are buffered.
    virtual QByteArray read(qint64 n) = 0;
    // Queues all of data in one call; false when the port refused it.
    virtual bool write(const QByteArray& data) = 0;
    // The platform's error number for the last write() that returned false; 0 before any.
    virtual int last_write_error() const = 0;
    // Bytes queued by write() that the driver has not taken yet.
    virtual qint64 bytes_to_write() = 0;
    // Milliseconds until the last byte written so far is on the line, as far as the platform can
    // tell: what the program's queue and the driver still hold, and at least the bytes' own time
    // on the line at the current speed and framing. 0 when everything has gone.
    virtual qint64 ms_until_sent() = 0;
    // Milliseconds until the last byte written so far is due off the line at the current speed
    // and framing, on every port: a pseudo-terminal too, whose far end may be a real line (a
    // network serial server, socat). A wait for the device's answer counts from then.
    virtual qint64 ms_until_off_line() = 0;
    // Lets the driver confirm that its last byte has gone (a drain); called once ms_until_sent()
    // is 0, so it waits at most for what an adapter holds beyond the line time.
    virtual void drain() = 0;
};

} // namespace korinte
