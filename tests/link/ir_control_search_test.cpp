/*
 * Feeds byte streams to the infrared frame search and compares its answer to each byte with an
 * expected string. The trace helper runs one fresh search over a stream and records a letter per
 * byte plus the codes found, so a table row shows both what was recognised and at which byte.
 * State carries over between bytes: zeros are counted up to the mark, then the next two bytes are
 * taken as kind and code, whatever their values.
 */
#include "link/frames.h"
#include "link/ir_control_search.h"
#include "tests/support/virtual_world.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

using testing::hex;
using Step = IrControlSearch::Step;

// The search's answer to each byte of a stream, one letter a byte: '.' searching, 'M' a mark
// after the preamble, 'O' a frame of another kind, 'C' a code; and the codes found, in order.
struct Trace {
    QByteArray steps;
    QByteArray codes;
};

Trace trace(char kind, const QByteArray& stream) {
    IrControlSearch search(kind);
    Trace t;
    for (char byte : stream) {
        switch (search.feed(byte)) {
        case Step::kSearching:
            t.steps += '.';
            break;
        case Step::kMark:
            t.steps += 'M';
            break;
        case Step::kOtherKind:
            t.steps += 'O';
            break;
        case Step::kCode:
            t.steps += 'C';
            // The code is read right after the step that announces it, before another byte is fed.
            t.codes += search.code();
            break;
        }
    }
    return t;
}

TEST(IrControlSearchTest, FindsFramesOnlyAfterFourZerosAndTheMark) {
    const struct {
        const char* what;
        char kind;
        // Row by row, the bytes here line up with the letters in steps. In the zero kind row the
        // first zero after the mark is used up as the kind, which leaves three before the next 96,
        // one too few for a preamble.
        const char* stream;
        const char* steps;
        const char* codes;
    } table[] = {
        {"four zeros", kIrKindControl, "00 00 00 00 96 82 05", "....M.C", "05"},
        {"six zeros", kIrKindControl, "00 00 00 00 00 00 96 82 18", "......M.C", "18"},
        {"three zeros", kIrKindControl, "00 00 00 96 82 05", "......", ""},
        {"a byte between the zeros", kIrKindControl, "00 00 01 00 00 96 82 05", "........", ""},
        {"a short preamble, then a frame", kIrKindControl, "00 00 96 00 00 00 00 96 82 05",
         ".......M.C", "05"},
        {"the data header", kIrKindData, "00 00 00 00 96 81 10", "....M.C", "10"},
        {"another kind", kIrKindData, "00 00 00 00 96 82 05", "....MO.", ""},
        {"a zero kind is not a preamble zero", kIrKindControl,
         "00 00 00 00 96 00 00 00 00 96 82 05", "....MO......", ""},
        {"a zero code is not a preamble zero", kIrKindControl,
         "00 00 00 00 96 82 00 00 00 00 96 82 06", "....M.C......", "00"},
        {"two frames", kIrKindControl, "00 00 00 00 96 82 15 00 00 00 00 96 82 06",
         "....M.C....M.C", "15 06"},
    };
    for (const auto& row : table) {
        const Trace t = trace(row.kind, hex(row.stream));
        EXPECT_EQ(t.steps, QByteArray(row.steps)) << row.what;
        EXPECT_EQ(t.codes, hex(row.codes)) << row.what;
    }
}

TEST(IrControlSearchTest, NoFrameIsShorterThanTheShortestFrame) {
    // Dropping one leading zero leaves the minimum: four zeros, mark, kind and code, seven bytes
    // in all.
    const QByteArray frame = ir_control_frame(kIrKindControl, ctl::ACK).sliced(1); // four zeros
    ASSERT_EQ(frame.size(), IrControlSearch::kShortestFrameBytes);
    EXPECT_EQ(trace(kIrKindControl, frame).steps, QByteArray("....M.C"));
}

} // namespace
} // namespace korinte
