/*
 * Checks the decoder that turns a byte stream into one frame, an end mark or an error. Streams are
 * written as hex or built by numbered_frame, fed to a FrameDecoder whole or in pieces, and its
 * verdict, fields and two byte counts are compared with tables. A frame here is SOH, number,
 * complement, length, payload and a 16-bit sum, length and sum with the low byte first. After a
 * finished frame the decoder takes nothing more, so each stream gets a new decoder.
 */
#include "link/frame_decoder.h"
#include "link/frames.h"
#include "tests/support/virtual_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace korinte {
namespace {

using testing::hex;

// What the decoder answers after it has been fed all of bytes in one piece.
struct Decoded {
    FrameVerdict verdict;
    // How many bytes feed() accepted. It is less than the input when the frame ends first: a
    // ten-byte frame followed by 04 05 gives 10.
    qsizetype taken;
    // The decoder in the state it reached, so that a test can read its fields or feed it again.
    FrameDecoder decoder;
};

Decoded decode(const QByteArray& bytes) {
    FrameDecoder decoder;
    const qsizetype taken = decoder.feed(bytes);
    return {decoder.verdict(), taken, decoder};
}

// The sum covers the payload alone: 44 + 4F + 4B = DE, sent as DE 00, so a change in either sum
// byte gives kBadSum. The complement is reported but not checked: 07 with 00 still makes a frame.
TEST(FrameDecoderTest, GivesEachStreamItsVerdictAndFields) {
    const struct {
        const char* what;
        const char* input;
        FrameVerdict verdict;
        qsizetype taken;
        quint8 block;
        quint8 complement;
        QByteArray payload;
        bool can;
    } table[] = {
        {"good frame", "01 07 F8 03 00 44 4F 4B DE 00", FrameVerdict::kFrame, 10, 7, 0xF8, "DOK",
         false},
        {"complement taken as sent", "01 07 00 03 00 44 4F 4B DE 00", FrameVerdict::kFrame, 10, 7,
         0x00, "DOK", false},
        {"empty payload", "01 02 FD 00 00 00 00", FrameVerdict::kFrame, 7, 2, 0xFD, "", false},
        {"what follows is left", "01 07 F8 03 00 44 4F 4B DE 00 04 05", FrameVerdict::kFrame, 10, 7,
         0xF8, "DOK", false},
        {"closing frame", "18 01 07 F8 03 00 44 4F 4B DE 00", FrameVerdict::kFrame, 11, 7, 0xF8,
         "DOK", true},
        {"wrong sum low byte", "01 07 F8 03 00 44 4F 4B DF 00", FrameVerdict::kBadSum, 10, 7, 0xF8,
         "DOK", false},
        {"wrong sum high byte", "01 07 F8 03 00 44 4F 4B DE 01", FrameVerdict::kBadSum, 10, 7, 0xF8,
         "DOK", false},
        {"empty payload, sum not zero", "01 02 FD 00 00 01 00", FrameVerdict::kBadSum, 7, 2, 0xFD,
         "", false},
        {"EOT alone", "04 01", FrameVerdict::kEnd, 1, 0, 0, "", false},
        {"CANs then EOT", "18 18 04", FrameVerdict::kEnd, 3, 0, 0, "", true},
        {"NAK first", "15 01", FrameVerdict::kBadStart, 1, 0, 0, "", false},
        {"ACK after CAN", "18 06", FrameVerdict::kBadStart, 2, 0, 0, "", true},
        {"nothing yet", "", FrameVerdict::kNeedMore, 0, 0, 0, "", false},
        {"CAN alone", "18", FrameVerdict::kNeedMore, 1, 0, 0, "", true},
        {"cut in the payload", "01 07 F8 03 00 44 4F", FrameVerdict::kNeedMore, 7, 7, 0xF8, "",
         false},
    };
    for (const auto& row : table) {
        const Decoded d = decode(hex(row.input));
        EXPECT_EQ(d.verdict, row.verdict) << row.what;
        EXPECT_EQ(d.taken, row.taken) << row.what;
        EXPECT_EQ(d.decoder.can_seen(), row.can) << row.what;
        EXPECT_EQ(d.decoder.frame().block, row.block) << row.what;
        EXPECT_EQ(d.decoder.frame().complement, row.complement) << row.what;
        // A partial payload is not shown: the row cut after 44 4F expects an empty one. A wrong
        // sum, by contrast, leaves the payload readable.
        EXPECT_EQ(d.decoder.frame().payload, row.payload) << row.what;
        // needed() is zero exactly when a verdict is reached, so a read loop may stop on either.
        EXPECT_EQ(d.decoder.needed() == 0, row.verdict != FrameVerdict::kNeedMore) << row.what;
    }
}

// For every prefix of a frame, the decoder asks for exactly the bytes that complete the field it
// is in: the number and its complement, the length, the payload, the sum.
TEST(FrameDecoderTest, EachPrefixAsksForTheRestOfItsField) {
    const struct {
        const char* what;
        const char* frame;
        std::vector<qint32> needed; // after each prefix length 0, 1, 2, ...
    } table[] = {
        {"three-byte payload", "01 07 F8 03 00 44 4F 4B DE 00", {1, 2, 1, 2, 1, 3, 2, 1, 2, 1}},
        {"empty payload", "01 02 FD 00 00 00 00", {1, 2, 1, 2, 1, 2, 1}},
        {"closing frame", "18 01 02 FD 01 00 41 41 00", {1, 1, 2, 1, 2, 1, 1, 2, 1}},
    };
    for (const auto& row : table) {
        const QByteArray frame = hex(row.frame);
        // The list holds one count for each prefix shorter than the frame, so ten bytes need ten
        // counts. ASSERT stops the test here because the loop below indexes the list with the
        // prefix length.
        ASSERT_EQ(row.needed.size(), static_cast<size_t>(frame.size())) << row.what;
        for (qsizetype prefix = 0; prefix < frame.size(); ++prefix) {
            FrameDecoder decoder;
            EXPECT_EQ(decoder.feed(frame.first(prefix)), prefix) << row.what << " " << prefix;
            EXPECT_EQ(decoder.verdict(), FrameVerdict::kNeedMore) << row.what << " " << prefix;
            EXPECT_EQ(decoder.needed(), row.needed[static_cast<size_t>(prefix)])
                << row.what << " " << prefix;
            // A leading CAN is not yet a frame: for the closing frame this turns true at prefix
            // length 2, when SOH has come.
            EXPECT_EQ(decoder.in_frame(), frame.first(prefix).contains(ctl::SOH))
                << row.what << " " << prefix;
        }
        Decoded whole = decode(frame);
        EXPECT_EQ(whole.verdict, FrameVerdict::kFrame) << row.what;
        EXPECT_EQ(whole.decoder.feed(frame), 0) << "nothing is taken after the verdict";
    }
}

// A reader may wait for every byte known to be in the frame: the header at once after SOH, then
// the payload with its sum. For every prefix, that count never reaches past the frame's end.
TEST(FrameDecoderTest, EachPrefixKnowsTheBytesSurelyInTheFrame) {
    const struct {
        const char* what;
        const char* frame;
        std::vector<qint32> in_frame; // after each prefix length 0, 1, 2, ...
    } table[] = {
        {"three-byte payload", "01 07 F8 03 00 44 4F 4B DE 00", {1, 4, 3, 2, 1, 5, 4, 3, 2, 1}},
        {"empty payload", "01 02 FD 00 00 00 00", {1, 4, 3, 2, 1, 2, 1}},
        {"closing frame", "18 01 02 FD 01 00 41 41 00", {1, 1, 4, 3, 2, 1, 3, 2, 1}},
    };
    for (const auto& row : table) {
        const QByteArray frame = hex(row.frame);
        ASSERT_EQ(row.in_frame.size(), static_cast<size_t>(frame.size())) << row.what;
        for (qsizetype prefix = 0; prefix < frame.size(); ++prefix) {
            FrameDecoder decoder;
            decoder.feed(frame.first(prefix));
            const qint32 ahead = decoder.needed_in_frame();
            // After SOH the four header bytes are certain. Once the length 3 is read, 3 payload
            // and 2 sum bytes make 5; with an empty payload only the 2 remain. A CAN alone
            // promises one byte.
            EXPECT_EQ(ahead, row.in_frame[static_cast<size_t>(prefix)])
                << row.what << " " << prefix;
            EXPECT_GE(ahead, decoder.needed()) << row.what << " " << prefix;
            // A count past the end would make a blocking reader wait for bytes the sender does not
            // owe.
            EXPECT_LE(prefix + ahead, frame.size()) << row.what << " " << prefix;
        }
    }
    FrameDecoder done = decode(hex("01 02 FD 00 00 00 00")).decoder;
    EXPECT_EQ(done.needed_in_frame(), 0) << "nothing after a verdict";
}

// A 64-byte frame read as the reader asks: three reads (SOH, header, payload with its sum).
TEST(FrameDecoderTest, AFrameReadAsSurelyInTheFrameTakesThreeReads) {
    // 65535 is the largest length that two length bytes can hold. Its last read is 65537 bytes
    // with the sum, so the count needs more than 16 bits.
    for (const qsizetype size : {0, 64, 253, 65535}) {
        const QByteArray frame = numbered_frame(0x12, QByteArray(size, 'x'));
        FrameDecoder decoder;
        std::vector<qint32> reads;
        qsizetype at = 0;
        while (decoder.verdict() == FrameVerdict::kNeedMore && at < frame.size()) {
            const qint32 ahead = decoder.needed_in_frame();
            reads.push_back(ahead);
            ASSERT_LE(at + ahead, frame.size()) << size;
            EXPECT_EQ(decoder.feed(frame.sliced(at, ahead)), ahead) << size;
            at += ahead;
        }
        EXPECT_EQ(decoder.verdict(), FrameVerdict::kFrame) << size;
        EXPECT_EQ(decoder.frame().payload, QByteArray(size, 'x')) << size;
        EXPECT_EQ(at, frame.size()) << size;
        EXPECT_EQ(reads, (std::vector<qint32>{1, 4, static_cast<qint32>(size) + 2})) << size;
    }
}

// Edge sizes, each fed in one piece, byte by byte, and in the pieces the decoder asks for.
TEST(FrameDecoderTest, AnySizeDecodesTheSameInAnyPieces) {
    for (const qsizetype size : {0, 1, 2, 255, 256, 4096, 65535}) {
        // 0xFF bytes make the 16-bit sum wrap for the larger sizes.
        const QByteArray payload(size, static_cast<char>(0xFF));
        // Number 0xFF has the complement 0x00. 4096 bytes of 0xFF add up to 1,044,480, which
        // leaves 0xF000 in 16 bits.
        const QByteArray frame = numbered_frame(0xFF, payload);

        const Decoded whole = decode(frame);
        ASSERT_EQ(whole.verdict, FrameVerdict::kFrame) << size;
        EXPECT_EQ(whole.taken, frame.size()) << size;
        EXPECT_EQ(whole.decoder.frame().block, 0xFF) << size;
        EXPECT_EQ(whole.decoder.frame().complement, 0x00) << size;
        EXPECT_EQ(whole.decoder.frame().payload, payload) << size;

        FrameDecoder by_byte;
        for (qsizetype i = 0; i < frame.size(); ++i) {
            ASSERT_EQ(by_byte.verdict(), FrameVerdict::kNeedMore) << size << " at " << i;
            ASSERT_EQ(by_byte.feed(frame.sliced(i, 1)), 1) << size << " at " << i;
        }
        EXPECT_EQ(by_byte.verdict(), FrameVerdict::kFrame) << size;
        EXPECT_EQ(by_byte.frame().payload, payload) << size;

        FrameDecoder asked;
        std::vector<qint32> reads;
        qsizetype at = 0;
        while (asked.verdict() == FrameVerdict::kNeedMore && at < frame.size()) {
            // needed() stops at the end of a field, so the header takes two reads of two bytes
            // where needed_in_frame() takes one of four. The smaller of needed() and what is left
            // keeps sliced() within the array.
            reads.push_back(asked.needed());
            at += asked.feed(
                frame.sliced(at, std::min<qsizetype>(asked.needed(), frame.size() - at)));
        }
        EXPECT_EQ(asked.verdict(), FrameVerdict::kFrame) << size;
        // An empty payload has no read of its own: the sum follows the length at once, which makes
        // four reads instead of five.
        const std::vector<qint32> expected =
            size == 0 ? std::vector<qint32>{1, 2, 2, 2}
                      : std::vector<qint32>{1, 2, 2, static_cast<qint32>(size), 2};
        EXPECT_EQ(reads, expected) << size;
    }
}

} // namespace
} // namespace korinte
