#include "pclink/response_lines.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

TEST(ResponseLinesTest, LinesEndAtCarriageReturn) {
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\rB", {"A", "B"}},
        {"A\r\r\nB\r\n", {"A", "", "B"}},
        {"A\nB\r\n", {"A\nB"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(response_file_lines(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(ResponseLinesTest, DetailsLinesAreDecodedFromTheDevicesCodePage) {
    EXPECT_EQ(response_file_lines("\xB1\xB2\r\n"), QStringList{QStringLiteral("ｱｲ")});
}

// The file list reads the lines as the details window does.
TEST(ListingLinesTest, LinesEndAtCarriageReturnAndALoneLineFeedStaysInItsLine) {
    const struct {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\rB", {"A", "B"}},
        {"A\nB\n", {"A\nB\n"}},
        {"A\r\r\nB", {"A", "", "B"}},
        {"A\n\rB", {"A\n", "B"}},
        {"\xB1\xB2\r\n", {"\xB1\xB2"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listing_lines(c.bytes), c.lines) << c.bytes.toStdString();
    // A line end at the very start is an empty first line.
    EXPECT_EQ(listing_lines("\r\nA\r\n"), (QList<QByteArray>{"", "A"}));
}

} // namespace
} // namespace korinte
