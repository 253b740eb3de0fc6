#pragma once

#include "services/serial_port.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <memory>

namespace korinte::cli {

// A serial port that passes everything to another and remembers how the last open ended; with
// a trace file it also writes every byte in and out there as a hex dump, each line stamped with
// the milliseconds since the program started.
class TracingPort : public SerialPort {
public:
    explicit TracingPort(SerialPort& inner) : inner_(inner) {}

    // Starts the trace; false (with the reason in error) when the file cannot be created.
    bool start_trace(const QString& path, const QElapsedTimer& since, QString& error);

    OpenResult open(int port_number, const LineSettings& settings) override;
    void close() override;
    bool is_open() const override { return inner_.is_open(); }
    qint64 bytes_available() override { return inner_.bytes_available(); }
    void clear_input() override { inner_.clear_input(); }
    QByteArray read(qint64 n) override;
    bool write(const QByteArray& data) override;
    qint64 bytes_to_write() override { return inner_.bytes_to_write(); }
    qint64 ms_until_sent() override { return inner_.ms_until_sent(); }
    using SerialPort::expect_bytes;
    void expect_bytes(qint64 n, ExpectedBytes kind) override { inner_.expect_bytes(n, kind); }
    qint64 ms_until_off_line() override { return inner_.ms_until_off_line(); }
    void drain() override { inner_.drain(); }
    int last_write_error() const override { return inner_.last_write_error(); }

    const OpenResult& last_open() const { return last_open_; }
    bool opened_once() const { return opened_once_; }

    // The dump lines of one transfer of bytes: 16 a line, hex and printable ASCII.
    static QString dump_lines(double ms, const char* direction, const QByteArray& bytes);

private:
    void note(const QString& text);

    SerialPort& inner_;
    std::unique_ptr<QFile> trace_;
    QElapsedTimer since_;
    OpenResult last_open_;
    bool opened_once_ = false;
};

} // namespace korinte::cli
