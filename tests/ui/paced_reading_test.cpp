/*
 * Checks a label whose text on screen changes at once while its accessible name, which a screen
 * reader speaks, follows at a limited pace. Most cases step through a table with a clock set by
 * hand; the last two tests let the real timer run, since the late telling depends on it.
 */
#include "ui/paced_reading.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

QString reader_hears(QLabel& label) {
    return QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name);
}

struct Step {
    qint64 at_ms;
    const char* text; // nullptr: settle
    const char* heard;
};

struct PacingCase {
    const char* what;
    std::vector<Step> steps;
};

class PacedReadingTable : public ::testing::TestWithParam<PacingCase> {};

TEST_P(PacedReadingTable, TheScreenShowsEveryTextAndTheReaderHearsItAtItsPace) {
    QLabel label(QStringLiteral("0"));
    qint64 now = 0;
    PacedReading reading(&label, 1000, nullptr, [&now] { return now; });
    ASSERT_EQ(reader_hears(label), QStringLiteral("0"));
    for (const Step& step : GetParam().steps) {
        now = step.at_ms;
        if (step.text) {
            reading.set_text(QString::fromUtf8(step.text));
            EXPECT_EQ(label.text(), QString::fromUtf8(step.text)) << "at " << step.at_ms;
        } else {
            reading.settle();
        }
        EXPECT_EQ(reader_hears(label), QString::fromUtf8(step.heard)) << "at " << step.at_ms;
    }
}

// In the burst, "120" is heard at 1000 ms, so the texts at 1040 and 1500 wait. At 2000 the
// interval is over and "480" is heard, which starts the next one. Settling starts an interval even
// when nothing changed: after it at 1000, "5" at 1010 is held back and "6" at 2010 is heard.
INSTANTIATE_TEST_SUITE_P(
    Steps, PacedReadingTable,
    ::testing::Values(
        PacingCase{"a change after quiet is heard at once",
                   {{5000, "120", "120"}, {7000, "240", "240"}}},
        PacingCase{"a burst is heard once, then with its latest text after the interval",
                   {{1000, "120", "120"},
                    {1040, "240", "120"},
                    {1500, "360", "120"},
                    {2000, "480", "480"},
                    {2040, "600", "480"}}},
        PacingCase{"settling tells the reader the shown text at once",
                   {{1000, "120", "120"}, {1010, "240", "120"}, {1020, nullptr, "240"}}},
        PacingCase{"settling again is quiet and starts a new interval",
                   {{1000, nullptr, "0"}, {1010, "5", "0"}, {2010, "6", "6"}}},
        PacingCase{"an empty text is heard as blank, never handed back to the label",
                   {{1000, "", " "}, {1010, "7", " "}, {2100, "", " "}}}),
    [](const ::testing::TestParamInfo<PacingCase>& param) {
        // Test names may hold only letters, digits and underscores, so the index is used and not
        // the descriptive text.
        return "Case" + std::to_string(param.index);
    });

TEST(PacedReading, TheLatestTextOfABurstIsHeardWhenTheIntervalRunsOutWithoutAnotherChange) {
    QLabel label;
    // No clock is given, so real time applies and the timer has to deliver "3" without a further
    // call.
    PacedReading reading(&label, 30, nullptr);
    reading.set_text(QStringLiteral("1"));
    reading.set_text(QStringLiteral("2"));
    reading.set_text(QStringLiteral("3"));
    EXPECT_EQ(reader_hears(label), QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(reader_hears(label), QStringLiteral("3"), 3000);
}

TEST(PacedReading, ATextBackToWhatTheReaderHeardCancelsTheLaterTelling) {
    QLabel label;
    qint64 now = 0;
    PacedReading reading(&label, 30, nullptr, [&now] { return now; });
    reading.set_text(QStringLiteral("1"));
    now = 10;
    reading.set_text(QStringLiteral("2"));
    reading.set_text(QStringLiteral("1"));
    // A telling still pending would fire within the wait and start a new interval at 10 000.
    now = 10'000;
    QTest::qWait(80);
    EXPECT_EQ(reader_hears(label), QStringLiteral("1"));
    // The last telling was at 0, so "3" is heard at once, unless a leftover telling had restarted
    // the interval.
    reading.set_text(QStringLiteral("3"));
    EXPECT_EQ(reader_hears(label), QStringLiteral("3"));
}

} // namespace
} // namespace korinte::testing
