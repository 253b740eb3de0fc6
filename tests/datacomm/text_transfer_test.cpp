/*
 * Checks the unframed text transfer through what the virtual port wrote and when, the file left on
 * disk, and the calls recorded by the monitor. A send goes out line by line with CR LF, pauses,
 * and closes with a Ctrl-Z; a receive stores bytes until a Ctrl-Z arrives. Input and cancels are
 * scheduled on the world's clock before the transfer is called, because the call returns only when
 * it has ended. Some tests run two receives in one world to show that nothing carries over.
 */
#include "datacomm/text_transfer.h"
#include "tests/datacomm/datacomm_test_files.h"
#include "tests/support/virtual_world.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

using testing::RecordingMonitor;
using testing::TestFolder;
using testing::VirtualWorld;

// The channel reference needs the world to be built first, so the order of these members matters.
class TextTransferTest : public ::testing::Test {
protected:
    VirtualWorld w;
    SerialChannel& ch = w.channel;
    TestFolder folder;
    // A failure left from before, which the next transfer clears.
    Failure error = Failure::file_failed({FileAction::kSave, {}, QStringLiteral("stale")});
};

// --- send ------------------------------------------------------------------------------------

struct SendCase {
    const char* name;
    QByteArray file;
    // Everything expected on the port, line ends and closing Ctrl-Z included.
    QByteArray wire;
};

class TextSendCases : public TextTransferTest, public ::testing::WithParamInterface<SendCase> {};

// The Ctrl-Z must be a write of its own, after the pause, and not part of the last line's write.
TEST_P(TextSendCases, EveryLineGoesOutWithCrLfThenOneCtrlZ) {
    const QString path = folder.write("send.txt", GetParam().file);
    EXPECT_TRUE(send_data_text(ch, w.monitor, path, &error));
    EXPECT_TRUE(failure_message(error).isEmpty());
    EXPECT_EQ(w.port.written(), GetParam().wire);
    ASSERT_FALSE(w.port.writes.isEmpty());
    EXPECT_EQ(w.port.writes.last().bytes, "\x1A");
    EXPECT_FALSE(w.port.is_open());
    EXPECT_EQ(TestFolder::read(path), GetParam().file) << "the file is not changed";
}

// CR LF, a lone LF and a lone CR each end a line and all go out as CR LF; a last line without an
// end gets one. A Ctrl-Z ends the file early: B is completed with CR LF, and C and D are not sent.
// That literal is split because "\x1AC" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Files, TextSendCases,
    ::testing::Values(SendCase{"MixedLineEnds", "A\r\nB\nC\rD\r\n", "A\r\nB\r\nC\r\nD\r\n\x1A"},
                      SendCase{"LastLineWithoutLineEnd", "A\r\nlast", "A\r\nlast\r\n\x1A"},
                      SendCase{"BlankLine", "A\r\n\r\nB\r\n", "A\r\n\r\nB\r\n\x1A"},
                      SendCase{"CtrlZInTheFile",
                               "A\r\nB\x1A"
                               "C\r\nD\r\n",
                               "A\r\nB\r\n\x1A"}),
    [](const ::testing::TestParamInfo<SendCase>& p) { return std::string(p.param.name); });

TEST_F(TextTransferTest, EmptyFileSendsOnlyTheCtrlZTwoSecondsAfterTheStart) {
    const QString path = folder.write("empty.txt", {});
    EXPECT_TRUE(send_data_text(ch, w.monitor, path, &error));
    ASSERT_EQ(w.port.writes.size(), 1);
    EXPECT_EQ(w.port.writes[0].bytes, "\x1A");
    EXPECT_EQ(w.port.writes[0].at_ms, 2000);
    ASSERT_EQ(w.port.opened_settings.size(), 1);
    EXPECT_EQ(w.port.opened_settings[0].flow, FlowControl::XonXoff);
    ASSERT_EQ(w.monitor.rates.size(), 1);
    // The rate's times are whole seconds on the world's clock: 36002 is the start plus the pause
    // of 2000 ms.
    EXPECT_EQ(w.monitor.rates[0].start, 36000);
    EXPECT_EQ(w.monitor.rates[0].end, 36002);
    EXPECT_EQ(w.monitor.rates[0].bytes, 0);
}

// The total and the final rate count line ends: 5 + 5 + 7 = 17. The steps in between count the
// text alone, 3 + 3 + 5 = 11.
TEST_F(TextTransferTest, SendShowsTheOneFileAsZeroOfOneThenOneOfOne) {
    const QString path = folder.write("send.txt", "one\r\ntwo\r\nthree\r\n");
    QList<qint32> counts_during;
    // Samples the count each time events run during the send, which is when a user could see it.
    w.pump.on_pump = [&] { counts_during.append(w.monitor.done_count); };
    EXPECT_TRUE(send_data_text(ch, w.monitor, path, &error));

    QList<qint16> modes;
    QList<qint32> byte_steps;
    for (const auto& call : w.monitor.calls) {
        modes.append(call.mode);
        if (call.mode == 1)
            byte_steps.append(call.bytes);
    }
    EXPECT_EQ(modes, (QList<qint16>{0, 1, 1, 1, 2}));
    EXPECT_EQ(byte_steps, (QList<qint32>{3, 3, 5}));
    EXPECT_EQ(w.monitor.calls[0].total_bytes, 17);
    EXPECT_EQ(w.monitor.shown_total_count, 1);
    EXPECT_FALSE(counts_during.isEmpty());
    EXPECT_TRUE(
        std::all_of(counts_during.begin(), counts_during.end(), [](qint32 c) { return c == 0; }));
    EXPECT_EQ(w.monitor.done_count, 1);
    ASSERT_EQ(w.monitor.rates.size(), 1);
    EXPECT_EQ(w.monitor.rates[0].bytes, 17);
}

// At 1 ms per byte, ten digits leave by 10, their CR LF by 12, "abc" by 15 and the last CR LF by
// 17. The Ctrl-Z still goes at 2000 and not 2017.
TEST_F(TextTransferTest, EachLineDrainsBeforeTheNext) {
    w.port.drain_ms_per_byte = 1.0;
    const QString path = folder.write("send.txt", "0123456789\r\nabc\r\n");
    EXPECT_TRUE(send_data_text(ch, w.monitor, path, &error));
    QList<qint64> times;
    for (const auto& write : w.port.writes)
        times.append(write.at_ms);
    // Line, CR LF, line, CR LF, each once the one before has left; the pause ends on the whole
    // second of the time of day two seconds on.
    EXPECT_EQ(times, (QList<qint64>{0, 10, 12, 15, 2000}));
}

// A file that cannot be read is told by the failure alone; none of the three flags is raised for
// it.
TEST_F(TextTransferTest, SendOfAMissingFileFailsWithItsCause) {
    const QString path = folder.path("gone.txt");
    EXPECT_FALSE(send_data_text(ch, w.monitor, path, &error));
    EXPECT_TRUE(failure_message(error).contains("gone.txt"));
    EXPECT_EQ(w.dialogs.messages(), QStringList{failure_message(error)});
    EXPECT_TRUE(w.port.written().isEmpty());
    EXPECT_FALSE(w.port.is_open());
    EXPECT_FALSE(w.flags.cancel_requested || w.flags.timed_out || w.flags.link_failed);
}

// Opening the port has already told the user, so the send must not add a second message.
TEST_F(TextTransferTest, SendWhenThePortCannotBeOpened) {
    w.port.open_results[1] = OpenResult{OpenResult::Kind::MissingOrBusy, 0, {}};
    const QString path = folder.write("send.txt", "A\r\n");
    EXPECT_FALSE(send_data_text(ch, w.monitor, path, &error));
    EXPECT_EQ(w.dialogs.messages().size(), 1) << "init_port's own message";
    EXPECT_TRUE(w.monitor.calls.isEmpty());
    EXPECT_TRUE(w.port.writes.isEmpty());
}

TEST_F(TextTransferTest, CancelDuringTheLinesSendsNoCtrlZ) {
    w.port.drain_ms_per_byte = 1.0;
    QByteArray content;
    // Each line is 16 bytes with its CR LF, 800 in all, and takes 800 ms to drain at this rate;
    // the cancel at 100 ms falls among the first lines.
    for (int i = 0; i < 50; ++i)
        content += "a line of text\r\n";
    const QString path = folder.write("send.txt", content);
    w.cancel_at(100);
    EXPECT_FALSE(send_data_text(ch, w.monitor, path, &error));
    EXPECT_FALSE(w.port.written().contains('\x1A'));
    EXPECT_LT(w.port.written().size(), content.size());
    EXPECT_FALSE(w.port.is_open());
    EXPECT_TRUE(failure_message(error).isEmpty()) << "a cancel is told by the flag";
}

// The cancel at 1000 ms lands inside the pause, which would end at 2000. The line is already out,
// but without the Ctrl-Z the device is not told that the data is complete.
TEST_F(TextTransferTest, CancelDuringTheFinalPauseSendsNoCtrlZ) {
    const QString path = folder.write("send.txt", "A\r\n");
    w.cancel_at(1000);
    EXPECT_FALSE(send_data_text(ch, w.monitor, path, &error));
    EXPECT_EQ(w.port.written(), "A\r\n");
    EXPECT_TRUE(w.flags.cancel_requested);
}

// --- receive ---------------------------------------------------------------------------------

TEST_F(TextTransferTest, ReceiveStoresAllButTheCtrlZAndCountsCompletedLines) {
    const QString path = folder.path("rec_data.txt");
    w.port.deliver_in(3000, "A\r\nB\x1A");
    EXPECT_TRUE(receive_data_text(ch, w.monitor, path, &error));
    EXPECT_EQ(TestFolder::read(path), "A\r\nB");
    EXPECT_EQ(w.monitor.done_bytes, 3);
    ASSERT_EQ(w.monitor.rates.size(), 1);
    EXPECT_EQ(w.monitor.rates[0].bytes, 4);
    EXPECT_EQ(w.monitor.rates[0].end - w.monitor.rates[0].start, 3);
    ASSERT_FALSE(w.monitor.calls.isEmpty());
    EXPECT_EQ(w.monitor.calls.first().mode, 3);
    EXPECT_EQ(w.monitor.calls.last().mode, 5);
    EXPECT_TRUE(w.view.receive_lamp.contains(true));
    EXPECT_FALSE(w.view.receive_active());
    EXPECT_FALSE(w.port.is_open());
    ASSERT_EQ(w.port.opened_settings.size(), 1);
    EXPECT_EQ(w.port.opened_settings[0].flow, FlowControl::XonXoff);
}

TEST_F(TextTransferTest, ReceiveShowsTheRecordsAfterTheTwoHeaderLines) {
    // One line at a time: reports that arrive together are shown as one.
    qint64 at = 0;
    for (const char* line : {"H1\r\n", "H2\r\n", "R1\r\n", "R2\r\n", "R3\r\n", "\x1A"})
        w.port.deliver_in(at += 10, line);
    QList<qint32> shown;
    EXPECT_TRUE(receive_data_text(ch, w.monitor, folder.path("r.txt"), &error));
    qint32 running = 0;
    for (const auto& call : w.monitor.calls) {
        if (call.mode != 4)
            continue;
        // Each call carries a step. The two header lines add 0, and the three after them add 1
        // each.
        running += call.count;
        shown.append(running);
    }
    EXPECT_EQ(shown, (QList<qint32>{0, 0, 1, 2, 3}));
    EXPECT_EQ(w.monitor.done_count, 3);
}

// The receive must stop taking bytes at the Ctrl-Z; what follows stays in the port for a later
// reader.
TEST_F(TextTransferTest, BytesAfterTheCtrlZAreNotRead) {
    w.port.deliver("A\x1AXYZ");
    EXPECT_TRUE(receive_data_text(ch, w.monitor, folder.path("r.txt"), &error));
    EXPECT_EQ(w.port.pending_inbound(), "XYZ");
}

// With no earlier file of that name, even a receive that got nothing leaves its result.
TEST_F(TextTransferTest, CancelBeforeAnyDataLeavesAnEmptyFile) {
    const QString path = folder.path("r.txt");
    w.cancel_at(5000);
    EXPECT_FALSE(receive_data_text(ch, w.monitor, path, &error));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(TestFolder::read(path).isEmpty());
    EXPECT_FALSE(w.view.receive_active());
    EXPECT_FALSE(w.port.is_open());
}

// While an earlier file exists, the partial "AB" is discarded along with its working file. The
// second receive runs in the same world and must see neither "AB" nor the old cancel.
TEST_F(TextTransferTest, AFailedReceiveKeepsAnEarlierFileAndASuccessfulOneReplacesIt) {
    const QString path = folder.write("r.txt", "old content");
    w.port.deliver("AB");
    w.cancel_at(5000);
    EXPECT_FALSE(receive_data_text(ch, w.monitor, path, &error));
    EXPECT_EQ(TestFolder::read(path), "old content");
    EXPECT_EQ(QDir(folder.path({})).entryList(QDir::Files | QDir::Hidden), QStringList{"r.txt"});

    w.port.deliver("new\r\n\x1A");
    EXPECT_TRUE(receive_data_text(ch, w.monitor, path, &error));
    EXPECT_EQ(TestFolder::read(path), "new\r\n");
}

// Here no earlier file is in the way, so the partial "AB" is kept. The next receive succeeds and
// replaces it: the file holds "C" with its line end and not "ABC", and the cancel flag is down
// again.
TEST_F(TextTransferTest, ACancelledReceiveKeepsThePartialLineAndTheNextOneStartsAfresh) {
    const QString path = folder.path("r.txt");
    w.port.deliver("AB");
    w.cancel_at(5000);
    EXPECT_FALSE(receive_data_text(ch, w.monitor, path, &error));
    EXPECT_EQ(TestFolder::read(path), "AB");

    w.port.deliver_in(1000, "C\r\n\x1A");
    EXPECT_TRUE(receive_data_text(ch, w.monitor, path, &error));
    EXPECT_EQ(TestFolder::read(path), "C\r\n");
    EXPECT_FALSE(w.flags.cancel_requested);
}

// The one dialog shows the same text that the caller gets, and the port is left closed.
TEST_F(TextTransferTest, ReceiveIntoAFolderThatDoesNotExist) {
    const QString path = folder.path("missing/r.txt");
    EXPECT_FALSE(receive_data_text(ch, w.monitor, path, &error));
    EXPECT_TRUE(failure_message(error).contains("r.txt"));
    EXPECT_EQ(w.dialogs.messages(), QStringList{failure_message(error)});
    EXPECT_FALSE(w.port.is_open());
}

} // namespace
} // namespace korinte
