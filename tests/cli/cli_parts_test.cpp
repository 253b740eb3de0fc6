// The command line's own pieces, in the test process: the options, the progress line and the
// trace's hex dump.
#include "cli/cli_options.h"
#include "cli/terminal_progress.h"
#include "cli/text_views.h"
#include "cli/tracing_port.h"
#include "link/monitor_view.h"
#include "tests/support/virtual_world.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace korinte::cli {
namespace {

// Puts the program name in front, as the parser expects, and returns the request. A refused line
// fails the test with the parser's text and yields a default request, so the caller never reads an
// empty optional. Tests that expect a refusal call parse_command_line themselves.
CliRequest parsed(const QStringList& arguments) {
    const ParseOutcome outcome = parse_command_line(QStringList{"korinte-cli"} + arguments);
    EXPECT_TRUE(outcome.request) << outcome.text.toStdString();
    return outcome.request.value_or(CliRequest{});
}

TEST(CliOptions, PortIsAComNumberOrADevicePath) {
    EXPECT_EQ(parsed({"--port", "com4", "list", "S1"}).port_number, 4);
    const CliRequest by_path = parsed({"--port", "/dev/serial/by-id/usb-x", "list", "S1"});
    // An empty number is how the request tells a path from a COM port.
    EXPECT_FALSE(by_path.port_number);
    EXPECT_EQ(by_path.device_path, QStringLiteral("/dev/serial/by-id/usb-x"));
}

// The request holds the position in this list, not the rate: 300 gives 0 and 19200 gives 6. A rate
// outside the list is refused, not rounded to a neighbour.
TEST(CliOptions, SpeedsAreTheSevenLineSpeedsAsSettingsIndices) {
    const int speeds[] = {300, 600, 1200, 2400, 4800, 9600, 19200};
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(parsed({"--speed", QString::number(speeds[index]), "raw", "CFV"}).speed_index,
                  index);
    EXPECT_FALSE(parse_command_line({"korinte-cli", "--speed", "38400", "raw", "CFV"}).request);
}

// Since -o takes a value, "/tmp/x" must not end up among the file names, while --ir and -q take
// none.
TEST(CliOptions, OptionsMayFollowTheCommandAndItsArguments) {
    const CliRequest r = parsed({"get", "S1", "A.TXT", "B.TXT", "-o", "/tmp/x", "--ir", "-q"});
    EXPECT_EQ(r.command, QStringLiteral("get"));
    EXPECT_EQ(r.arguments, (QStringList{"S1", "A.TXT", "B.TXT"}));
    EXPECT_EQ(r.output, QStringLiteral("/tmp/x"));
    EXPECT_TRUE(r.infrared);
    EXPECT_TRUE(r.quiet);
}

TEST(CliOptions, PortsAssignTakesExactlyAComAndAPath) {
    EXPECT_TRUE(parsed({"ports", "--assign", "COM2", "/dev/ttyUSB0"}).assign);
    EXPECT_FALSE(parse_command_line({"korinte-cli", "ports", "--assign", "COM2"}).request);
    // A COM name without --assign is refused too, not ignored.
    EXPECT_FALSE(parse_command_line({"korinte-cli", "ports", "COM2"}).request);
}

TEST(CliProgress, LineShowsBarBytesRateAndTimeLeft) {
    // 500 of 2000 bytes fills 2 of 8 cells; at 500 B/s the other 1500 bytes take 3 seconds.
    EXPECT_EQ(TerminalProgress::progress_line(500, 2000, 1.0, 8),
              QStringLiteral("[##......] 500/2000 B  500 B/s  0:03 left"));
    // Once everything has arrived, the time left is dropped and not shown as 0:00.
    EXPECT_EQ(TerminalProgress::progress_line(2000, 2000, 4.0, 8),
              QStringLiteral("[########] 2000/2000 B  500 B/s"));
    // Minutes and seconds, a minute whole.
    EXPECT_EQ(TerminalProgress::progress_line(100, 6100, 1.0, 8),
              QStringLiteral("[........] 100/6100 B  100 B/s  1:00 left"));
    // 36000 bytes at 100 B/s are 360 seconds; 100 of 36100 is too little to fill a cell.
    EXPECT_EQ(TerminalProgress::progress_line(100, 36100, 1.0, 8),
              QStringLiteral("[........] 100/36100 B  100 B/s  6:00 left"));
    // A receive without a known total shows what came and how fast.
    EXPECT_EQ(TerminalProgress::progress_line(1234, 0, 2.0, 8), QStringLiteral("1234 B  617 B/s"));
}

// The step a backup or restore is at labels the progress in the terminal's words, and nothing
// reaches the label before a sink is given.
TEST(CliProgress, TheTransfersStepLabelsTheProgressInTheTerminalsWords) {
    const struct {
        TransferStep step;
        const char* subject;
        const char* label;
    } kSteps[] = {
        {TransferStep::kListing, "S1:", "listing S1:"},
        {TransferStep::kReceiving, "S1:MEMO.TXT", "receiving S1:MEMO.TXT"},
        {TransferStep::kSending, "FM0:PHOTO.DAT", "sending FM0:PHOTO.DAT"},
        {TransferStep::kSavingTo, "/tmp/rec_data.txt", "saving into /tmp/rec_data.txt"},
    };
    QStringList told;
    TextViews views([&told](const QString& text) { told << text; });
    // Shown before a sink exists, this step must be dropped and not kept for later; the count of
    // four labels at the end proves it.
    views.show_step(TransferStep::kListing, QStringLiteral("S1:"));
    QStringList labels;
    views.set_file_name_sink([&labels](const QString& text) { labels << text; });
    for (const auto& row : kSteps) {
        views.show_step(row.step, QString::fromUtf8(row.subject));
        // Stops here if nothing arrived, because last() on an empty list is not allowed.
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_EQ(labels.last(), QString::fromUtf8(row.label));
    }
    EXPECT_EQ(labels.size(), 4);
    EXPECT_TRUE(told.isEmpty()); // the label is not a message
}

// The byte count goes both ways: the caller passes what this report adds and gets the running
// total back. 300 stays 300, then 200 comes back as 500.
TEST(CliProgress, ProgressReportsAddUpAndStartOver) {
    QStringList drawn;
    TerminalProgress progress(false, [&drawn](const QString& text) { drawn << text; });
    int reports = 0;
    progress.set_on_report([&reports] { ++reports; });
    qint32 bytes = 0;
    progress.update_monitor(MonitorMode::kReceiveStart, bytes, 1000, 0, 1);
    bytes = 300;
    progress.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 0, 0);
    EXPECT_EQ(bytes, 300);
    bytes = 200;
    progress.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 0, 0);
    EXPECT_EQ(bytes, 500);
    EXPECT_EQ(progress.done_bytes(), 500);
    // bytes still holds 500 here, yet the total returns to 0: a start does not count what it is
    // passed.
    progress.update_monitor(MonitorMode::kSendStart, bytes, 10, 0, 1);
    EXPECT_EQ(progress.done_bytes(), 0);
    // The two starts are reported as well as the two progress calls.
    EXPECT_EQ(reports, 4);
    EXPECT_TRUE(drawn.isEmpty()); // not a terminal: the command prints its own lines
}

// With no start to reset the total, the first report must still find it at zero.
TEST(CliProgress, AReportWithNoStartBeforeItCountsFromNothing) {
    TerminalProgress progress(false, [](const QString&) {});
    qint32 bytes = 300;
    progress.update_monitor(MonitorMode::kSendProgress, bytes, 0, 0, 0);
    EXPECT_EQ(bytes, 300);
    EXPECT_EQ(progress.done_bytes(), 300);
}

TEST(CliProgress, OnATerminalAReportRedrawsTheLineOnceItIsOldEnough) {
    QStringList drawn;
    TerminalProgress progress(true, [&drawn](const QString& text) { drawn << text; });
    qint32 bytes = 0;
    progress.update_monitor(MonitorMode::kReceiveStart, bytes, 1000, 0, 1);
    // The start draws at once, without waiting for the redraw interval.
    ASSERT_EQ(drawn.size(), 1);
    QThread::msleep(150); // more than the shortest time between two redraws
    bytes = 300;
    progress.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 0, 0);
    ASSERT_EQ(drawn.size(), 2);
    // The report itself passes 0 as the total, so the 1000 must have been kept from the start.
    EXPECT_TRUE(drawn.last().contains(QStringLiteral("300/1000 B"))) << drawn.last().toStdString();
}

// The line drawn at the start stays until the shortest time between two redraws has passed.
TEST(CliProgress, OnATerminalAReportJustAfterTheStartWaitsForTheNextRedraw) {
    // A busy machine can stretch the gap between the two calls until a redraw is due, so a slow
    // attempt is thrown away and tried again, up to five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QStringList drawn;
        TerminalProgress progress(true, [&drawn](const QString& text) { drawn << text; });
        QElapsedTimer since_start;
        // The clock starts before the first call, so a reading under 50 ms proves that the gap
        // between the two calls was shorter still.
        since_start.start();
        qint32 bytes = 0;
        progress.update_monitor(MonitorMode::kReceiveStart, bytes, 1000, 0, 1);
        bytes = 300;
        progress.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 0, 0);
        if (since_start.elapsed() >= 50)
            continue; // the machine held this thread up: the report may have been due
        EXPECT_EQ(drawn.size(), 1) << drawn.join(QLatin1Char('|')).toStdString();
        return;
    }
    // If every attempt was too slow, nothing was checked, and the test says so instead of passing.
    ADD_FAILURE() << "two calls never ran within 50 ms of each other";
}

TEST(CliTrace, DumpIsSixteenBytesALineWithPrintableText) {
    // The literal is split because a hex escape takes in every hex digit after it: "\x00" followed
    // directly by "CFF" would be read as one escape. The length is given because the data contains
    // zero bytes, which would otherwise end it early.
    QByteArray bytes("\x01\x01\xFE\x03\x00"
                     "CFF\xCF\x00"
                     "0123456789ABCDEF",
                     26);
    const QString dump = TracingPort::dump_lines(12.5, "out", bytes);
    const QStringList lines = dump.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << dump.toStdString();
    // Bytes with no printable form, such as 00, fe and cf, appear as full stops in the text
    // column.
    EXPECT_EQ(lines[0],
              QStringLiteral("    12.500 out 01 01 fe 03 00 43 46 46 cf 00 30 31 32 33 34 35 "
                             "|.....CFF..012345|"));
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("    12.500 out 36 37 38 39 41 42 43 44 45 46 ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("|6789ABCDEF|")));
    // The second line holds only 10 bytes, so its hex part must be padded for the text columns to
    // line up.
    EXPECT_EQ(lines[0].indexOf(QLatin1Char('|')), lines[1].indexOf(QLatin1Char('|')));
}

TEST(TracingPortTest, AWaitsExpectationReachesThePortBelow) {
    // Without it the port cannot tell a trickle from a whole block and wakes the wait per byte.
    testing::VirtualWorld w;
    TracingPort traced(w.port);
    traced.expect_bytes(259);
    traced.expect_bytes(0);
    // Both values must arrive unchanged and in order; a wrapper that skipped the zero would fail
    // here.
    EXPECT_EQ(w.port.expectations, (QList<qint64>{259, 0}));
}

} // namespace
} // namespace korinte::cli
