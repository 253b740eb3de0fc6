/*
 * Decodes one frame with a state machine that may be fed in pieces of any size. feed gathers bytes
 * in field_ until it holds field_size_ of them; take_field then stores the field, picks the next
 * stage and size, and empties field_. Both needed counts are worked out from that state, so stage_
 * and field_size_ must change together.
 */
#include "link/frame_decoder.h"

#include "link/frames.h"

#include <algorithm>

namespace korinte {

namespace {

constexpr qint32 kNumberBytes = 2; // block number and complement
constexpr qint32 kLengthBytes = 2;
constexpr qint32 kSumBytes = 2;

} // namespace

qsizetype FrameDecoder::feed(QByteArrayView bytes) {
    qsizetype taken = 0;
    while (verdict_ == FrameVerdict::kNeedMore && taken < bytes.size()) {
        if (stage_ == Stage::kStart) {
            const char first = bytes[taken++];
            if (first == ctl::CAN) {
                can_seen_ = true;
            } else if (first == ctl::EOT) {
                verdict_ = FrameVerdict::kEnd;
            } else if (first != ctl::SOH) {
                verdict_ = FrameVerdict::kBadStart;
                bad_start_ = first;
            } else {
                stage_ = Stage::kNumber;
                field_size_ = kNumberBytes;
            }
            continue;
        }
        // Stops at the field's end: with 1 of 2 bytes held and 5 left in the input, it takes 1 and
        // leaves 4 for the next pass.
        const qsizetype part =
            std::min<qsizetype>(field_size_ - field_.size(), bytes.size() - taken);
        field_.append(bytes.sliced(taken, part));
        taken += part;
        if (field_.size() == field_size_)
            take_field();
    }
    return taken;
}

qint32 FrameDecoder::needed() const {
    if (verdict_ != FrameVerdict::kNeedMore)
        return 0;
    return field_size_ - static_cast<qint32>(field_.size());
}

// Adds the fixed-size field sure to follow, so right after SOH it gives 2 + 2 = 4. The payload
// can't be counted before its length is decoded.
qint32 FrameDecoder::needed_in_frame() const {
    switch (stage_) {
    case Stage::kNumber:
        return needed() + kLengthBytes;
    case Stage::kPayload:
        return needed() + kSumBytes;
    case Stage::kStart:
    case Stage::kLength:
    case Stage::kSum:
    case Stage::kDone:
        break;
    }
    return needed();
}

void FrameDecoder::take_field() {
    switch (stage_) {
    case Stage::kNumber:
        frame_.block = static_cast<quint8>(field_[0]);
        frame_.complement = static_cast<quint8>(field_[1]);
        stage_ = Stage::kLength;
        field_size_ = kLengthBytes;
        break;
    case Stage::kLength:
        field_size_ = decode_le16(field_);
        stage_ = Stage::kPayload;
        // An empty payload is skipped at once; otherwise needed() could return 0 while the verdict
        // is still kNeedMore.
        if (field_size_ == 0) {
            stage_ = Stage::kSum;
            field_size_ = kSumBytes;
        }
        break;
    case Stage::kPayload:
        frame_.payload = field_;
        stage_ = Stage::kSum;
        field_size_ = kSumBytes;
        break;
    case Stage::kSum:
        verdict_ = frame_checksum(frame_.payload).checksum == field_ ? FrameVerdict::kFrame
                                                                     : FrameVerdict::kBadSum;
        stage_ = Stage::kDone;
        break;
    case Stage::kStart:
    case Stage::kDone:
        break;
    }
    field_.clear();
}

} // namespace korinte
