// The PC-link frame decoder fed an arbitrary stream, frame after frame, in one piece, a byte at a
// time and in the pieces it asks for: all three give the same verdicts, fields and byte counts; a
// frame it accepts is exactly the bytes it took; it never asks for nothing while it waits, and
// never takes a byte after its verdict.
#include "fuzz/fuzz_world.h"

#include "link/frame_decoder.h"
#include "link/frames.h"

#include <QList>
#include <algorithm>

using namespace korinte;
using korinte::fuzzing::check;

namespace {

struct Answer {
    FrameVerdict verdict = FrameVerdict::kNeedMore;
    qsizetype taken = 0;
    qint32 needed = 0;
    bool can_seen = false;
    DecodedFrame frame;
    int pieces = 0; // how many feeds it took; not compared, the modes differ in it
    bool operator==(const Answer& other) const {
        return verdict == other.verdict && taken == other.taken && needed == other.needed &&
               can_seen == other.can_seen && frame.block == other.frame.block &&
               frame.complement == other.frame.complement && frame.payload == other.frame.payload;
    }
};

Answer answer_of(const FrameDecoder& decoder, qsizetype taken) {
    return {decoder.verdict(), taken, decoder.needed(), decoder.can_seen(), decoder.frame()};
}

// Feeds one frame's worth of stream from at, in pieces of at most piece(decoder) bytes.
template <typename Piece> Answer decode_one(const QByteArray& stream, qsizetype at, Piece piece) {
    FrameDecoder decoder;
    qsizetype taken = 0;
    int pieces = 0;
    while (decoder.verdict() == FrameVerdict::kNeedMore && at + taken < stream.size()) {
        check(decoder.needed() >= 1, "a decoder that waits asks for at least one byte");
        const qint32 before = decoder.needed();
        const qint32 in_frame = decoder.needed_in_frame();
        check(in_frame >= before, "the bytes surely in the frame include those of the field");
        const qsizetype offered = std::min<qsizetype>(piece(decoder), stream.size() - at - taken);
        const qsizetype took = decoder.feed(QByteArrayView(stream).sliced(at + taken, offered));
        check(took >= 1 && took <= offered, "a waiting decoder takes what it is offered");
        if (offered <= in_frame)
            check(took == offered, "the bytes surely in the frame are all taken");
        if (decoder.verdict() == FrameVerdict::kNeedMore && offered < before)
            check(decoder.needed() == before - offered, "a part of a field shortens the wait");
        taken += took;
        ++pieces;
    }
    if (decoder.verdict() != FrameVerdict::kNeedMore) {
        check(decoder.needed() == 0, "nothing is needed after a verdict");
        check(decoder.feed(stream) == 0, "nothing is taken after a verdict");
    }
    Answer answer = answer_of(decoder, taken);
    answer.pieces = pieces;
    return answer;
}

template <typename Piece> QList<Answer> decode_all(const QByteArray& stream, Piece piece) {
    QList<Answer> answers;
    qsizetype at = 0;
    do {
        const Answer answer = decode_one(stream, at, piece);
        answers.append(answer);
        at += answer.taken;
        if (answer.verdict == FrameVerdict::kNeedMore)
            break;
    } while (at < stream.size());
    return answers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<Answer> whole = decode_all(stream, [](const FrameDecoder&) { return 1 << 30; });
    const QList<Answer> by_byte = decode_all(stream, [](const FrameDecoder&) { return 1; });
    const QList<Answer> asked =
        decode_all(stream, [](const FrameDecoder& decoder) { return decoder.needed(); });
    check(whole == by_byte, "byte by byte decodes as in one piece");
    check(whole == asked, "the pieces asked for decode as in one piece");
    const QList<Answer> ahead =
        decode_all(stream, [](const FrameDecoder& decoder) { return decoder.needed_in_frame(); });
    check(whole == ahead, "the bytes surely in the frame, read at once, decode as in one piece");

    qsizetype at = 0;
    for (qsizetype index = 0; index < whole.size(); ++index) {
        const Answer& answer = whole[index];
        const QByteArray taken = stream.sliced(at, answer.taken);
        at += answer.taken;
        if (answer.verdict == FrameVerdict::kFrame || answer.verdict == FrameVerdict::kBadSum) {
            const QByteArray frame =
                QByteArray(1, ctl::SOH) + static_cast<char>(answer.frame.block) +
                static_cast<char>(answer.frame.complement) + build_frame(answer.frame.payload);
            if (answer.verdict == FrameVerdict::kFrame) {
                check(taken.endsWith(frame), "an accepted frame is the bytes taken");
            } else {
                check(taken.size() >= frame.size() && taken.chopped(2).endsWith(frame.chopped(2)),
                      "a refused frame's fields are the bytes taken");
                check(!taken.endsWith(frame), "a refused frame's sum differs");
            }
            const qsizetype cans = taken.size() - frame.size();
            // Asked for field by field: each CAN, SOH, number, length, payload (when there is
            // one) and sum.
            const qsizetype fields = 4 + (answer.frame.payload.isEmpty() ? 0 : 1);
            check(asked[index].pieces == cans + fields, "each field is asked for whole");
            check(cans == 0 || answer.can_seen, "bytes before SOH are CAN");
            check(taken.first(cans).count(ctl::CAN) == cans, "only CAN comes before SOH");
        } else if (answer.verdict != FrameVerdict::kNeedMore) {
            check(taken.first(taken.size() - 1).count(ctl::CAN) == taken.size() - 1,
                  "only CAN comes before the first byte");
        }
    }
    check(at == stream.size(), "every byte is taken by one frame or another");
    return 0;
}
