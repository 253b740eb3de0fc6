// The device's side of the PC-link file service: it answers the PC's command packets and
// requests, taking and giving back the line as the PC expects.

#include "link/cp932.h"
#include "link/frames.h"
#include "sim/core/device_name.h"
#include "sim/core/virtual_device.h"

namespace korinte::sim {

namespace {

// Answers one PC exchange after another in serve_pclink, which never returns. A frame goes from
// read_frame_body to handle_frame and on to the serve_ method for its three-letter code. Only one
// side may send at a time: take_line accepts the line from the PC, the answer goes out, and
// give_back_line returns it. Replies are read through need and expect, which throw LinkBroken on
// silence or a wrong byte; the throw unwinds the exchange to serve_pclink, which logs it and waits
// for the next frame. Faults set in config_ can bend most of these steps.
constexpr int kMaxPcPayload = 4096;

// Ends the exchange in progress; the service goes back to waiting for a frame.
struct LinkBroken {
    QString why;
};

bool is_command(const QByteArray& code) {
    static const QList<QByteArray> commands = {"CFV", "CFF", "CFD", "CFC", "CFU", "CLE"};
    return commands.contains(code);
}

QString hex_byte(char c) {
    return QStringLiteral("%1").arg(static_cast<quint8>(c), 2, 16, QLatin1Char('0'));
}

// A received name for the log: decoded, with control bytes shown in hex.
QString shown(const QByteArray& bytes) {
    // Cut at the first zero byte, so a name padded or ended with zeros is logged without them.
    QByteArray cut = bytes;
    const qsizetype zero = cut.indexOf('\0');
    if (zero >= 0)
        cut.truncate(zero);
    QString text;
    for (QChar c : from_cp932(cut))
        text += c.unicode() < 0x20 || c.unicode() == 0x7F
                    ? QStringLiteral("\\x") + hex_byte(static_cast<char>(c.unicode()))
                    : QString(c);
    return text;
}

// Builds a listing line from raw name bytes, without the checks a normal name goes through. Short
// fields are padded and long ones are left whole, which shifts the columns after them. Base "A",
// extension "TXT" and 12 bytes of data put the size at columns 14 to 20.
QByteArray hostile_listing_line(const HostileFile& file) {
    const auto padded = [](const QByteArray& bytes, qsizetype width) {
        return bytes + QByteArray(std::max<qsizetype>(0, width - bytes.size()), ' ');
    };
    return padded(file.base, 8) + ' ' + padded(file.extension, 3) + ' ' +
           QByteArray::number(file.data.size()).rightJustified(7, ' ') + " 24-01-02 03:04\r\n";
}

QByteArray without_line_end(QByteArray line) {
    if (line.endsWith("\r\n"))
        line.chop(2);
    return line;
}

} // namespace

Task<void> VirtualDevice::serve_pclink() {
    for (;;) {
        try {
            // Between exchanges the device owes nothing and is owed nothing: the PC's next byte
            // starts a command, whenever the user asks for one, and is no answer.
            at_rest_ = true;
            co_await wait_for(1, -1);
            at_rest_ = false;
            const char first = take_byte();
            if (first != ctl::SOH) {
                // Counted rather than logged one by one; the total is reported with the next frame
                // that is read to its end.
                ++stray_bytes_;
                continue;
            }
            PcFrame frame = co_await read_frame_body();
            if (stray_bytes_ > 0) {
                event(QStringLiteral("ignored %1 stray bytes").arg(stray_bytes_));
                stray_bytes_ = 0;
            }
            co_await handle_frame(std::move(frame));
        } catch (const LinkBroken& broken) {
            event(QStringLiteral("exchange abandoned: %1").arg(broken.why));
        }
    }
}

// Takes exactly n bytes or throws LinkBroken. On a timeout the bytes that did arrive stay in the
// input, and serve_pclink goes through them next. A count of zero returns at once, as for a frame
// with an empty payload.
Task<QByteArray> VirtualDevice::need(qsizetype n, QString what) {
    if (n <= 0)
        co_return QByteArray();
    co_await wait_for(n, scaled_timeout(n));
    if (available() < n)
        throw LinkBroken{QStringLiteral("no %1 from the PC").arg(what)};
    co_return take(n);
}

Task<void> VirtualDevice::expect(char c, QString what) {
    const QByteArray got = co_await need(1, what);
    if (got[0] != c) {
        // Put back so that serve_pclink finds the SOH as the first byte of its next round. Any
        // other wrong byte is used up.
        if (got[0] == ctl::SOH)
            unread(got[0]); // the PC has started over with a new frame
        throw LinkBroken{QStringLiteral("%1 expected, got %2").arg(what, hex_byte(got[0]))};
    }
}

// Reads what follows the SOH, which the caller has already taken. A wrong checksum is only
// recorded in the result, because the caller has to choose the answer; an overlong or incomplete
// frame throws.
Task<VirtualDevice::PcFrame> VirtualDevice::read_frame_body() {
    const QByteArray head = co_await need(4, QStringLiteral("frame header"));
    PcFrame frame;
    frame.block = static_cast<quint8>(head[0]);
    // The number is a single byte, so block 256 arrives as 0. The length is in bytes 2-3, low byte
    // first.
    const int length = decode_le16(head, 2);
    if (length > kMaxPcPayload)
        throw LinkBroken{
            QStringLiteral("a frame of %1 bytes is longer than any the PC sends").arg(length)};
    frame.payload = co_await need(length, QStringLiteral("frame payload"));
    const QByteArray sum = co_await need(2, QStringLiteral("frame checksum"));
    frame.checksum_ok = sum == frame_checksum(frame.payload).checksum;
    co_return frame;
}

Task<void> VirtualDevice::handle_frame(PcFrame frame) {
    const QByteArray code = frame.payload.left(3);
    if (!frame.checksum_ok) {
        send_raw(QByteArray(1, ctl::NAK));
        event(QStringLiteral("frame %1 with a wrong checksum, answered NAK")
                  .arg(QString::fromLatin1(code)));
        co_return;
    }
    // Sent on before the ACK below, because serve_download may answer this first block with NAK
    // instead.
    if (code == "RFD") {
        co_await serve_download(std::move(frame));
        co_return;
    }
    co_await acknowledge();
    if (is_command(code)) {
        co_await serve_command(code);
    } else if (code == "RFV" || code == "RFF" || code == "RFC" || code == "RFU") {
        // serve_request expects to hold the line already, while serve_command takes it for itself.
        co_await take_line();
        co_await serve_request(code, frame.payload);
    } else {
        co_await take_line();
        co_await answer("ANG");
        co_await give_back_line();
        event(QStringLiteral("unknown request %1: ANG").arg(shown(code)));
    }
}

Task<void> VirtualDevice::serve_command(QByteArray code) {
    ++commands_seen_;
    co_await take_line();
    const QString name = QString::fromLatin1(code);
    // No give_back_line on this path: send_can_marked sends the EOT and ENQ itself.
    if (config_.faults.can_refusal.hits(commands_seen_)) {
        co_await send_can_marked("ANG");
        event(QStringLiteral("%1: ANG (CAN-marked)").arg(name));
        co_return;
    }
    co_await answer("DOK");
    co_await give_back_line();
    event(name == QLatin1String("CLE") ? QStringLiteral("CLE: DOK, PC link ended")
                                       : QStringLiteral("%1: DOK").arg(name));
}

// Splits the text after the code at the first colon: "RFUf1:memo.txt" gives drive "F1" and name
// "memo.txt". Without a colon the drive stays empty. Each path below must end by giving back the
// line, either with give_back_line or within send_can_marked.
Task<void> VirtualDevice::serve_request(QByteArray code, QByteArray payload) {
    QByteArray rest = payload.mid(3);
    // The length is passed because the prefix contains zero bytes, at which a plain string literal
    // would end.
    if (code == "RFV" && rest.startsWith(QByteArray("\xA0\x00\x00", 3)))
        rest.remove(0, 3);
    Target target;
    const qsizetype colon = rest.indexOf(':');
    if (colon >= 0) {
        target.drive = QString::fromLatin1(rest.left(colon)).toUpper();
        target.name = rest.mid(colon + 1);
    } else {
        target.name = rest;
    }
    if (code == "RFU") {
        QByteArray wire = target.name;
        if (wire.endsWith('\0'))
            wire.chop(1);
        // Compared as raw bytes and before decoding, so these files can be fetched even under a
        // name that decode_device_name turns down.
        for (const HostileFile& hostile : config_.hostile_files) {
            if (hostile.drive != target.drive || hostile.wire_name() != wire)
                continue;
            const int frames = co_await send_in_frames(
                "AFU", hostile.data, config_.upload_frame_bytes, QStringLiteral("upload"));
            co_await give_back_line();
            event(QStringLiteral("RFU %1:%2: hostile name, %3 bytes in %4 frames")
                      .arg(target.drive, shown(wire))
                      .arg(hostile.data.size())
                      .arg(frames));
            co_return;
        }
    }
    // RFV and RFF may name several files with a pattern; RFC and RFU need a single name.
    const bool pattern = code == "RFV" || code == "RFF";
    const NameResult checked =
        pattern ? decode_device_pattern(target.name) : decode_device_name(target.name);
    const QString request = QString::fromLatin1(code);
    if (!checked.name) {
        // A refused delete is answered DER, the same code serve_delete uses for a failed one; the
        // other requests get ANG.
        co_await send_can_marked(code == "RFC" ? "DER" : "ANG");
        event(QStringLiteral("%1 %2:%3 refused (CAN-marked): %4")
                  .arg(request, target.drive, shown(target.name), checked.why));
        co_return;
    }
    if (refuses(code, *checked.name)) {
        co_await send_can_marked(code == "RFC" ? "DER" : "ANG");
        event(QStringLiteral("%1 %2:%3 refused (CAN-marked) on demand")
                  .arg(request, target.drive, *checked.name));
        co_return;
    }
    if (code == "RFV")
        co_await serve_check(target, *checked.name);
    else if (code == "RFF")
        co_await serve_list(target, *checked.name);
    else if (code == "RFC")
        co_await serve_delete(target, *checked.name);
    else
        co_await serve_upload(target, *checked.name);
}

Task<void> VirtualDevice::serve_check(Target target, QString pattern) {
    const auto found = files_.matching(target.drive, pattern);
    if (found.isEmpty()) {
        co_await answer("ANG");
        co_await give_back_line();
        event(QStringLiteral("RFV %1:%2: not found, ANG").arg(target.drive, pattern));
        co_return;
    }
    // Only the first match is reported, however many files fit the pattern.
    const auto* file = found.first();
    co_await answer("AFV" +
                    without_line_end(listing_line(file->name, file->data.size(), file->modified)));
    co_await give_back_line();
    event(QStringLiteral("RFV %1:%2: AFV %3, %4 bytes")
              .arg(target.drive, pattern, file->name)
              .arg(file->data.size()));
}

Task<void> VirtualDevice::serve_list(Target target, QString pattern) {
    // A missing drive is answered ANG, but a drive on which nothing matches is not an error: its
    // empty listing goes out as no frames at all.
    if (!files_.has_drive(target.drive)) {
        co_await answer("ANG");
        co_await give_back_line();
        event(QStringLiteral("RFF %1:%2: no such drive, ANG").arg(target.drive, pattern));
        co_return;
    }
    QByteArray listing;
    const auto found = files_.matching(target.drive, pattern);
    for (const auto* file : found)
        listing += listing_line(file->name, file->data.size(), file->modified);
    // Added whatever the pattern was, and not counted in the number of files logged below.
    for (const HostileFile& hostile : config_.hostile_files)
        if (hostile.drive == target.drive)
            listing += hostile_listing_line(hostile);
    const int frames = co_await send_in_frames("AFF", listing, config_.listing_frame_bytes,
                                               QStringLiteral("listing"));
    co_await give_back_line();
    event(QStringLiteral("RFF %1:%2: %3 files in %4 frames")
              .arg(target.drive, pattern)
              .arg(found.size())
              .arg(frames));
}

// Sends data in pieces of at most chunk bytes, each behind the three-letter code, and waits for an
// ACK before the next. With a chunk of 4, 10 bytes make frames 1 to 3 with 4, 4 and 2 bytes. Empty
// data makes no frame and returns 0. A NAK is not met with a repeat: expect throws and the
// exchange ends.
Task<int> VirtualDevice::send_in_frames(QByteArray code, QByteArray data, int chunk, QString what) {
    // A chunk of zero would keep the loop at the same place for ever.
    chunk = std::max(1, chunk);
    int frames = 0;
    for (qsizetype at = 0; at < data.size(); at += chunk) {
        ++frames;
        send_pclink_frame(frames, code + data.mid(at, chunk));
        co_await expect(ctl::ACK, QStringLiteral("ACK for %1 frame %2").arg(what).arg(frames));
    }
    co_return frames;
}

Task<void> VirtualDevice::serve_delete(Target target, QString name) {
    QString why;
    const bool removed = files_.remove(target.drive, name, &why);
    co_await answer(removed ? "AEX" : "DER");
    co_await give_back_line();
    event(removed ? QStringLiteral("RFC %1:%2: deleted, AEX").arg(target.drive, name)
                  : QStringLiteral("RFC %1:%2: DER (%3)").arg(target.drive, name, why));
}

Task<void> VirtualDevice::serve_upload(Target target, QString name) {
    const auto* file = files_.find(target.drive, name);
    if (!file) {
        co_await answer("ANG");
        co_await give_back_line();
        event(QStringLiteral("RFU %1:%2: not found, ANG").arg(target.drive, name));
        co_return;
    }
    const QString where = QStringLiteral("RFU %1:%2").arg(target.drive, name);
    QByteArray data = file->data; // the file may change while the frames go out
    const DeviceFaults& f = config_.faults;
    // Only the data sent is cut; the listing still gives the full size, so the PC gets fewer bytes
    // than it was told.
    if (f.short_upload.names(name) && data.size() > f.short_upload.bytes) {
        data.truncate(f.short_upload.bytes);
        event(QStringLiteral("%1: listed at %2 bytes, cut short at %3")
                  .arg(where)
                  .arg(file->data.size())
                  .arg(data.size()));
    }
    // One line an exchange ends with; these mark how far it has come.
    event(QStringLiteral("upload of %1:%2 begins, %3 bytes")
              .arg(target.drive, name)
              .arg(data.size()));
    if (f.silence_in.names(name) && !silence_in_done_) {
        // Set before the silence begins, because the call below leaves by an exception. Later
        // uploads then run to their end.
        silence_in_done_ = true;
        co_await fall_silent_in_upload(data, f.silence_in.bytes, where);
        co_return;
    }
    const int frames =
        co_await send_in_frames("AFU", data, config_.upload_frame_bytes, QStringLiteral("upload"));
    co_await give_back_line();
    event(QStringLiteral("RFU %1:%2: %3 bytes in %4 frames")
              .arg(target.drive, name)
              .arg(data.size())
              .arg(frames));
}

// Takes a file from the PC. The first frame carries only the name, and the data follows in
// numbered blocks until EOT. Nothing is stored before the end, so a broken or rejected transfer
// leaves the device's files as they were.
Task<void> VirtualDevice::serve_download(PcFrame first) {
    const QByteArray rest = first.payload.mid(3);
    const qsizetype colon = rest.indexOf(':');
    const QString drive = colon < 0 ? QString() : QString::fromLatin1(rest.left(colon)).toUpper();
    const QByteArray wire_name = colon < 0 ? rest : rest.mid(colon + 1);
    const NameResult checked = decode_device_name(wire_name);
    // A refusal is not told to the PC yet. The blocks are still acknowledged but their data is
    // dropped, and DER goes out once the PC has handed over the line.
    QString refusal = checked.why;
    if (checked.name && !files_.has_drive(drive))
        refusal = QStringLiteral("no drive %1").arg(drive);
    if (checked.name && refusal.isEmpty() && refuses("RFD", *checked.name))
        refusal = QStringLiteral("refused on demand");
    const QString where = QStringLiteral("RFD %1:%2").arg(drive, shown(wire_name));

    ++blocks_received_;
    // Counted together with the data blocks, so the name block is the first of a download that a
    // NAK fault can hit.
    if (config_.faults.nak.hits(blocks_received_)) {
        send_raw(QByteArray(1, ctl::NAK));
        event(QStringLiteral("%1: name block answered NAK").arg(where));
        co_return;
    }
    co_await acknowledge();
    event(QStringLiteral("download of %1:%2 begins").arg(drive, shown(wire_name)));

    QByteArray data;
    // The name block counts as number 1.
    int expected = 2;
    for (;;) {
        const QByteArray next = co_await need(1, QStringLiteral("download block or EOT"));
        if (next[0] == ctl::EOT) {
            event(QStringLiteral("download of %1:%2: last block in, %3 bytes")
                      .arg(drive, shown(wire_name))
                      .arg(data.size()));
            // The same hand-over as in take_line, which cannot be called here because the EOT has
            // already been read.
            co_await acknowledge();
            co_await expect(ctl::ENQ, QStringLiteral("ENQ after the last block"));
            break;
        }
        if (next[0] != ctl::SOH)
            throw LinkBroken{
                QStringLiteral("%1: %2 instead of a block").arg(where, hex_byte(next[0]))};
        const PcFrame block = co_await read_frame_body();
        ++blocks_received_;
        QString bad;
        if (!block.checksum_ok)
            bad = QStringLiteral("wrong checksum");
        else if (block.block != (expected & 0xFF))
            bad = QStringLiteral("block number %1, %2 expected")
                      .arg(block.block)
                      .arg(expected & 0xFF);
        else if (!block.payload.startsWith("RFD"))
            bad = QStringLiteral("not an RFD block");
        else if (data.size() + block.payload.size() - 3 > DeviceFiles::kMaxFileBytes)
            bad = QStringLiteral("the file is too large for the device");
        else if (config_.faults.nak.hits(blocks_received_))
            bad = QStringLiteral("NAK on demand");
        // One bad block ends the whole download: what has been gathered is lost, and the PC has to
        // begin again with the name block.
        if (!bad.isEmpty()) {
            send_raw(QByteArray(1, ctl::NAK));
            event(
                QStringLiteral("%1: block %2 answered NAK (%3)").arg(where).arg(expected).arg(bad));
            co_return;
        }
        if (refusal.isEmpty())
            data += block.payload.mid(3);
        co_await acknowledge();
        ++expected;
    }
    QString why = refusal;
    // checked.name is read only if refusal is empty, which relies on decode_device_name giving a
    // reason in why whenever it gives no name.
    const bool stored = refusal.isEmpty() && files_.store(drive, *checked.name, data, &why);
    co_await answer(stored ? "AEX" : "DER");
    co_await give_back_line();
    event(stored ? QStringLiteral("%1: %2 bytes stored, AEX").arg(where).arg(data.size())
                 : QStringLiteral("%1: DER (%2)").arg(where, why));
}

// Sends the upload up to data byte cut and then stops answering. It leaves only by throwing
// LinkBroken, so the line is never given back. A cut of zero sends no frame; a cut at or past the
// end lets all frames through first.
Task<void> VirtualDevice::fall_silent_in_upload(QByteArray data, qint64 cut, QString where) {
    const int chunk = std::max(1, config_.upload_frame_bytes);
    int frames = 0;
    for (qsizetype at = 0; at < data.size() && at < cut; at += chunk) {
        ++frames;
        const QByteArray piece = data.mid(at, chunk);
        QByteArray frame = numbered_frame(frames, "AFU" + piece);
        // With pieces of 100 bytes and a cut of 250, frames 1 and 2 go out whole. The third starts
        // at 200, so 50 of its bytes belong before the cut, and 50 data bytes plus the 2 of the
        // checksum are taken off its end. A cut that falls on the end of a piece leaves that frame
        // whole and its ACK is awaited.
        if (at + piece.size() > cut) {
            // The frame stops after its data byte cut: no rest, no checksum.
            frame.truncate(frame.size() - 2 - (piece.size() - (cut - at)));
            send_raw(frame);
            break;
        }
        send_pclink_frame(frames, "AFU" + piece);
        co_await expect(ctl::ACK, QStringLiteral("ACK for upload frame %1").arg(frames));
    }
    event(QStringLiteral("%1: falls silent after %2 bytes of its data").arg(where).arg(cut));
    // Whatever the PC sends now goes unanswered, until it starts a new frame.
    const qint64 until = now_ + config_.pc_answer_timeout_us;
    for (;;) {
        co_await wait_until(1, until);
        if (available() == 0)
            throw LinkBroken{QStringLiteral("%1: silent, and the PC said nothing").arg(where)};
        const char c = take_byte();
        if (c == ctl::SOH) {
            unread(c);
            throw LinkBroken{QStringLiteral("%1: silent until the PC started over").arg(where)};
        }
    }
}

bool VirtualDevice::refuses(const QByteArray& code, const QString& name) const {
    const DeviceFaults& f = config_.faults;
    // An empty refused_file switches the name test off. For RFV and RFF the name compared is the
    // pattern as the PC sent it.
    return f.refused_requests.contains(code) ||
           (!f.refused_file.isEmpty() && name.compare(f.refused_file, Qt::CaseInsensitive) == 0);
}

Task<void> VirtualDevice::acknowledge() {
    const DeviceFaults& f = config_.faults;
    // With slow_acks at 2 the first two ACKs are held back; with zero or less, each one is. The
    // hand-over ACKs count too, as take_line also calls this.
    if (f.slow_ack_us > 0 && (f.slow_acks <= 0 || acks_held_ < f.slow_acks)) {
        ++acks_held_;
        event(QStringLiteral("holds its ACK for %1 ms").arg(config_.faults.slow_ack_us / 1000));
        co_await wait_until(0, now_ + config_.faults.slow_ack_us);
    }
    send_raw(QByteArray(1, ctl::ACK));
}

// The PC sends EOT, gets an ACK and then sends ENQ. Only after that may the device send its
// answer.
Task<void> VirtualDevice::take_line() {
    co_await expect(ctl::EOT, QStringLiteral("EOT (hand-over)"));
    co_await acknowledge();
    co_await expect(ctl::ENQ, QStringLiteral("ENQ (hand-over)"));
}

// The mirror of take_line. Nothing is awaited after the ENQ: the exchange is over and the next
// byte belongs to a new one.
Task<void> VirtualDevice::give_back_line() {
    send_raw(QByteArray(1, ctl::EOT));
    co_await expect(ctl::ACK, QStringLiteral("ACK for the device's EOT"));
    send_raw(QByteArray(1, ctl::ENQ));
}

// For answers that fit in one frame, hence the fixed number 1. The caller must hold the line and
// give it back afterwards.
Task<void> VirtualDevice::answer(QByteArray payload) {
    send_pclink_frame(1, payload);
    co_await expect(ctl::ACK,
                    QStringLiteral("ACK for the answer ") + QString::fromLatin1(payload.left(3)));
}

// Sends a CAN, the answer and the EOT and ENQ of the hand-over in one go, without waiting in
// between. The PC's replies are read only afterwards and have to come in the order ENQ, ACK, ACK.
// Callers must not add give_back_line, which would hand over the line twice.
Task<void> VirtualDevice::send_can_marked(QByteArray payload) {
    send_raw(QByteArray(1, ctl::CAN));
    send_pclink_frame(1, payload);
    send_raw(QByteArray("\x04\x05", 2));
    co_await expect(ctl::ENQ, QStringLiteral("ENQ after a CAN-marked answer"));
    co_await expect(ctl::ACK, QStringLiteral("first ACK after a CAN-marked answer"));
    co_await expect(ctl::ACK, QStringLiteral("second ACK after a CAN-marked answer"));
}

void VirtualDevice::send_pclink_frame(int block, const QByteArray& payload) {
    QByteArray frame = numbered_frame(block, payload);
    ++checksummed_sent_;
    if (config_.faults.bad_checksum.hits(checksummed_sent_)) {
        // The checksum is the last two bytes of the frame. Flipping one bit of the first of them
        // makes it wrong whatever its value was.
        frame[frame.size() - 2] = static_cast<char>(frame[frame.size() - 2] ^ 0x01);
        event(QStringLiteral("frame %1 sent with a wrong checksum").arg(checksummed_sent_));
    }
    send_frame_bytes(frame);
}

} // namespace korinte::sim
