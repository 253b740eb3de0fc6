#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace korinte {

// What the bytes fed to a FrameDecoder amount to so far.
enum class FrameVerdict {
    kNeedMore, // the frame is not whole yet: needed() more bytes complete its next field
    kFrame,    // a whole frame with a matching sum
    kEnd,      // EOT where SOH was expected: the device sends no further frame
    kBadSum,   // a whole frame whose sum does not match its payload
    kBadStart, // a first byte that is neither SOH, EOT nor CAN
};

struct DecodedFrame {
    quint8 block = 0;
    quint8 complement = 0; // as the device sent it; the device's own value is taken unchecked
    QByteArray payload;
};

// Decodes one PC-link frame as the device sends it: any number of CAN (a closing frame follows),
// then EOT, or SOH, block number, its complement, payload length (16-bit little-endian), payload
// and sum (16-bit little-endian). It does no I/O: a reader reads the bytes it asks for and feeds
// them in; bytes may come in pieces of any size, one frame per decoder.
class FrameDecoder {
public:
    // Takes bytes from the front of bytes until there is a verdict; returns how many it took
    // (bytes after the verdict belong to what follows the frame). After a verdict it takes none.
    qsizetype feed(QByteArrayView bytes);

    FrameVerdict verdict() const { return verdict_; }
    // While the verdict is kNeedMore: how many more bytes complete the field being read, at least
    // one. Reading exactly that many never reads past the frame. Zero after a verdict.
    qint32 needed() const;
    // While the verdict is kNeedMore: how many more bytes surely belong to the frame, at least
    // needed(): the rest of its header (number, complement and length, which come in one piece
    // after SOH), or the rest of its payload with the sum. A reader that waits for that many at
    // once wakes once for them, never reads past the frame, and feeds them in one piece.
    qint32 needed_in_frame() const;
    // SOH has been taken: a frame's fields are arriving.
    bool in_frame() const { return stage_ != Stage::kStart; }
    // The next bytes needed_in_frame asks for are the header: the payload follows them.
    bool header_next() const { return stage_ == Stage::kNumber; }
    // A CAN came before the frame.
    bool can_seen() const { return can_seen_; }
    // With kBadStart: the byte that stood where SOH, EOT or CAN should.
    char bad_start() const { return bad_start_; }
    // The frame's fields; complete with kFrame (with kBadSum: the fields as sent).
    const DecodedFrame& frame() const { return frame_; }

private:
    enum class Stage { kStart, kNumber, kLength, kPayload, kSum, kDone };
    void take_field();

    Stage stage_ = Stage::kStart;
    FrameVerdict verdict_ = FrameVerdict::kNeedMore;
    qint32 field_size_ = 1;
    QByteArray field_;
    DecodedFrame frame_;
    bool can_seen_ = false;
    char bad_start_ = 0;
};

} // namespace korinte
