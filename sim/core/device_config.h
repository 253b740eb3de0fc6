#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korinte::sim {

// The n-th occurrence (counted from 1) of something and the few after it: at = 0 is off,
// times = 0 means every occurrence from at on.
struct FaultAt {
    int at = 0;
    int times = 1;
    bool hits(int n) const { return at > 0 && n >= at && (times <= 0 || n < at + times); }
};

// A fault tied to one device file: its name as the device compares names (upper case) and a
// byte count of its data.
struct FileFault {
    QString name;
    qint64 bytes = 0;
    bool names(const QString& file) const {
        return !name.isEmpty() && file.compare(name, Qt::CaseInsensitive) == 0;
    }
};

// Faults the device makes on demand, for one run.
struct DeviceFaults {
    FaultAt bad_checksum; // frames the device sends (PC-link frames, infrared data blocks)
    FaultAt can_refusal;  // command packets answered with a CAN-marked "ANG"
    FaultAt noise;        // frames (of any kind) the device sends with noise bytes before them
    QByteArray noise_bytes = QByteArray("\x7F\xFF\x00\x00\x96\x55", 6);
    FaultAt nak;    // blocks the device receives (download blocks, infrared blocks) answered NAK
    FaultAt ir_can; // infrared block exchanges where the device sends CAN instead of SYN or ENQ
    qint64 silence_after_bytes = -1; // the device sends nothing more after this many bytes
    qint64 drop_after_bytes = -1;    // the line drops after this many bytes from the device
    // The first upload of the file stops after this many bytes of its data: the device says
    // nothing more until the PC starts a new exchange or gives up; later uploads are whole.
    FileFault silence_in;
    // The file is listed and checked at its size, but every upload of it ends, as if whole,
    // after this many bytes.
    FileFault short_upload;
    QList<QByteArray> refused_requests; // request codes ("RFU", "RFD", ...) always refused
    QString refused_file;   // every request naming this file (or listing it alone) is refused
    qint64 slow_ack_us = 0; // the device waits this long before each ACK it sends
    int slow_acks = 0;      // ... before the first this many ACKs only; 0: before every one
};

// A file that no well-behaved device would have: its name bytes are listed and served exactly as
// given, unchecked (separators, "..", control or undecodable bytes), to test what the PC does
// with such a name. The listing line holds base and extension in their columns; the PC asks for
// base + "." + extension.
struct HostileFile {
    QString drive; // "S1"
    QByteArray base;
    QByteArray extension;
    QByteArray data;
    QByteArray wire_name() const { return base + '.' + extension; }
};

// The most data an answer frame carries behind its three letters (a payload of 256 bytes), and
// the largest infrared block.
inline constexpr int kMaxAnswerFrameBytes = 253;
inline constexpr int kMaxInfraredBlockBytes = 512;

struct DeviceConfig {
    DeviceFaults faults;
    QList<HostileFile> hostile_files;
    int listing_frame_bytes = 128; // listing data per RFF answer frame
    int upload_frame_bytes = 253;  // file data per RFU answer frame
    int ir_block_bytes = 512;      // payload of the infrared blocks the device sends
    // How long the device waits for the PC inside an exchange before it gives up on it.
    qint64 pc_answer_timeout_us = 10'000'000;
};

// Reads one fault description into faults; returns an error text, empty when it was understood.
//   bad-checksum@K[xN]  can-ang@K[xN]  noise@K[xN]  nak@K[xN]  ir-can@K[xN]
//   noise-bytes=HEX  silence-after=BYTES  drop-after=BYTES
//   silence-in=NAME:BYTES  short=NAME:BYTES  refuse=CODE  refuse-file=NAME  slow-ack=MS[:N]
// xN repeats the fault for N occurrences; x0 for every one from K on (x0 with nak: a NAK storm).
QString parse_fault(const QString& spec, DeviceFaults& faults);

// The help text for the fault descriptions, one line each.
QString fault_help();

} // namespace korinte::sim
