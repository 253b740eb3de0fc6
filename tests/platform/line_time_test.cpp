#include "platform/line_time.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

TEST(LineTimeTest, BytesTakeTheirBitsAtTheLineSpeed) {
    const struct {
        LineSettings line;
        qint64 bytes;
        qint64 us;
    } cases[] = {
        {{300, Parity::None, FlowControl::None}, 263, 8'766'667}, // a full block, 8N1
        {{600, Parity::None, FlowControl::None}, 263, 4'383'334},
        {{9600, Parity::Odd, FlowControl::None}, 8, 9'167}, // an infrared frame, 8O1
        {{19200, Parity::None, FlowControl::XonXoff}, 1, 521},
        {{1, Parity::None, FlowControl::None}, 1, 10'000'000}, // the slowest line still counts
        {{0, Parity::None, FlowControl::None}, 263, 0},        // a line of unknown speed is free
    };
    for (const auto& c : cases) {
        LineTime line;
        line.set_line(c.line);
        line.written(c.bytes, 1'000'000);
        EXPECT_EQ(line.us_left(1'000'000), c.us) << c.line.baud;
        EXPECT_EQ(line.us_left(1'000'000 + c.us), 0) << c.line.baud;
    }
}

TEST(LineTimeTest, AWriteFollowsTheBytesStillOnTheLineAndAnIdleLineStartsAfresh) {
    LineTime line;
    line.set_line({1000, Parity::None, FlowControl::None}); // 10 ms a byte
    line.written(10, 0);
    line.written(10, 50'000); // queued behind the first write, which ends at 100 ms
    EXPECT_EQ(line.us_left(50'000), 150'000);
    line.written(1, 500'000); // the line has been idle since 200 ms
    EXPECT_EQ(line.us_left(500'000), 10'000);
    line.reset();
    EXPECT_EQ(line.us_left(500'000), 0);
}

} // namespace
} // namespace korinte
