/*
 * Checks the wire bytes of the link layer against literal hex: constant packets, checksums,
 * frames, infrared blocks and 16-bit numbers. Most tests walk a table, and the row's name or value
 * is streamed into the failure message. The tests build on each other's layouts: a frame is a
 * little-endian length, the payload and a little-endian sum, while requests and infrared blocks
 * put further header bytes in front of such a frame.
 */
#include "link/frames.h"
#include "tests/support/virtual_world.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

using testing::hex;

struct FixedString {
    const char* name;
    // A pointer to member lets one loop read a different packet from the single wire_packets()
    // object for each row.
    QByteArray WirePackets::*member;
    const char* bytes;
};

TEST(FramesTest, TheFixedStringsAreByteExact) {
    const FixedString table[] = {
        {"CFV", &WirePackets::cfv, "01 01 FE 03 00 43 46 56 DF 00"},
        {"CFF", &WirePackets::cff, "01 01 FE 03 00 43 46 46 CF 00"},
        {"CFD", &WirePackets::cfd, "01 01 FE 03 00 43 46 44 CD 00"},
        {"CFC", &WirePackets::cfc, "01 01 FE 03 00 43 46 43 CC 00"},
        {"CFU", &WirePackets::cfu, "01 01 FE 03 00 43 46 55 DE 00"},
        {"CLE", &WirePackets::cle, "01 01 FE 03 00 43 4C 45 D4 00"},
        {"ir ENQ", &WirePackets::ir_enq, "00 00 00 00 00 96 82 05"},
        {"ir SYN", &WirePackets::ir_syn, "00 00 00 00 00 96 82 16"},
        {"ir ACK", &WirePackets::ir_ack, "00 00 00 00 00 96 82 06"},
        {"ir NAK", &WirePackets::ir_nak, "00 00 00 00 00 96 82 15"},
        {"ir header", &WirePackets::ir_data_header, "00 00 00 00 00 96 81 10"},
        {"ir CAN", &WirePackets::ir_can, "00 00 00 00 00 96 82 18"},
    };
    for (const auto& row : table)
        EXPECT_EQ(wire_packets().*row.member, hex(row.bytes)) << row.name;
}

struct ChecksumCase {
    const char* what;
    QByteArray payload;
    // The byte to tally in the payload. It counts only when it is exactly one byte long, so an
    // empty or two-byte value gives a count of 0.
    QByteArray counted;
    const char* length_bytes;
    const char* checksum;
    qint32 count;
};

TEST(FramesTest, FrameChecksumGivesLengthSumAndCount) {
    const ChecksumCase table[] = {
        {"empty payload", {}, "\n", "00 00", "00 00", 0},
        {"256 bytes of FF", QByteArray(256, '\xFF'), {}, "00 01", "00 FF", 0},
        // 300 * 255 = 76500, of which only the low 16 bits (0x2AD4) remain.
        {"sum past 65535", QByteArray(300, '\xFF'), {}, "2C 01", "D4 2A", 0},
        {"line feeds counted", "a\nb\n\nc", "\n", "06 00", "44 01", 3},
        {"empty counted matches nothing", "\n\n", {}, "02 00", "14 00", 0},
        {"two-byte counted matches nothing", "\n\n", "\n\n", "02 00", "14 00", 0},
    };
    for (const auto& row : table) {
        const FrameSums sums = frame_checksum(row.payload, row.counted);
        EXPECT_EQ(sums.length_bytes, hex(row.length_bytes)) << row.what;
        // The sum covers the payload bytes alone, not the length. For "a\nb\n\nc" it is 97 + 98 +
        // 99 + 3 * 10 = 324 = 0x0144, sent as 44 01.
        EXPECT_EQ(sums.checksum, hex(row.checksum)) << row.what;
        EXPECT_EQ(sums.count, row.count) << row.what;
    }
}

TEST(FramesTest, BuildFrameLaysOutLengthPayloadAndSum) {
    EXPECT_EQ(build_frame({}), hex("00 00 00 00"));
    // 0x44 + 0x4F + 0x4B = 0xDE, with 03 00 as the length.
    EXPECT_EQ(build_frame("DOK"), hex("03 00 44 4F 4B DE 00"));
    EXPECT_EQ(request_frame("CFV"), wire_packets().cfv);
}

TEST(FramesTest, TheLastInfraredBlockIsNumberedFFFFEvenWithData) {
    EXPECT_EQ(ir_data_block(0xFFFF, "AB"),
              hex("00 00 00 00 00 96 81 10 FF FF 01 40 FE 02 00 41 42 83 00"));
    // A block without data still carries a complete empty frame, so its last four bytes are a zero
    // length and a zero sum.
    EXPECT_EQ(ir_data_block(1, {}), hex("00 00 00 00 00 96 81 10 01 00 01 40 FE 00 00 00 00"));
}

TEST(FramesTest, SixteenBitNumbersAreLittleEndianBothWays) {
    const struct {
        quint16 value;
        const char* bytes;
    } table[] = {
        {0, "00 00"}, {1, "01 00"}, {0x1234, "34 12"}, {0xFF00, "00 FF"}, {0xFFFF, "FF FF"}};
    for (const auto& row : table) {
        EXPECT_EQ(encode_le16(row.value), hex(row.bytes)) << row.value;
        EXPECT_EQ(decode_le16(hex(row.bytes)), row.value) << row.value;
        // The AA in front proves that decoding starts at the given offset, not at the first byte.
        EXPECT_EQ(decode_le16(hex("AA") + hex(row.bytes), 1), row.value) << row.value;
    }
}

} // namespace
} // namespace korinte
