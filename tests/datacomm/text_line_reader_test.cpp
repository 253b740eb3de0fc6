/*
 * Feeds byte strings from memory buffers through the line reader and compares the lines that come
 * out. Every row of the content table is run with four piece sizes, so a line end cut in two by a
 * read must give the same lines as one that arrives whole. A separate test covers a device that
 * cannot be read, where the reader has to answer Error and not End.
 */
#include "datacomm/text_line_reader.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace korinte {
namespace {

// QBuffer works on the array it is given by pointer, so the content is copied into a local that
// outlives both the buffer and the reader.
QList<QByteArray> lines_of(const QByteArray& content, qint64 piece_size) {
    QByteArray data = content;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TextLineReader reader(buffer, piece_size);
    QList<QByteArray> lines;
    QByteArray line;
    TextLineReader::Result got;
    while ((got = reader.next(line)) == TextLineReader::Result::Line)
        lines.append(line);
    // An Error leaves the loop as well; without this check a failed read would pass as a shorter
    // list of lines.
    EXPECT_EQ(got, TextLineReader::Result::End);
    EXPECT_EQ(reader.next(line), TextLineReader::Result::End) << "the end stays the end";
    return lines;
}

struct LineCase {
    const char* name;
    QByteArray content;
    QList<QByteArray> lines;
};

class TextLineReaderCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLineReaderCases, SplitsTheSameWayForEveryPieceSize) {
    // For "A\r\nBC\r\n" a piece of 2 reads "A\r", "\nB", "C\r", "\n", so both CR LF pairs are
    // split, while 4096 takes the whole content at once.
    for (qint64 piece : {1, 2, 3, 4096})
        EXPECT_EQ(lines_of(GetParam().content, piece), GetParam().lines) << "piece " << piece;
}

INSTANTIATE_TEST_SUITE_P(Contents, TextLineReaderCases,
                         ::testing::Values(LineCase{"Empty", "", {}},
                                           LineCase{"CrLf", "A\r\nBC\r\n", {"A", "BC"}},
                                           LineCase{"Lf", "A\nBC\n", {"A", "BC"}},
                                           LineCase{"Cr", "A\rBC\r", {"A", "BC"}},
                                           LineCase{"LastLineWithoutEnd", "A\r\nB", {"A", "B"}},
                                           LineCase{"BlankLines", "\r\nA\r\n\r\n", {"", "A", ""}},
                                           LineCase{"CrBeforeCrLf", "A\r\r\nB", {"A", "", "B"}},
                                           LineCase{"CtrlZEndsTheData",
                                                    "A\r\nB\x1A"
                                                    "C\r\n",
                                                    {"A", "B"}},
                                           LineCase{"CtrlZAfterALineEnd",
                                                    "A\r\n\x1A"
                                                    "rest",
                                                    {"A"}},
                                           LineCase{"OnlyCtrlZ", "\x1A", {}}),
                         [](const ::testing::TestParamInfo<LineCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(TextLineReader, AnUnreadableDeviceIsAnError) {
    QBuffer closed; // never opened: every read fails
    TextLineReader reader(closed);
    QByteArray line;
    EXPECT_EQ(reader.next(line), TextLineReader::Result::Error);
}

} // namespace
} // namespace korinte
