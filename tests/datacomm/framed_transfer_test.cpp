/*
 * Runs the framed send and receive against devices played in memory, on a virtual clock. A send
 * writes to a BlockTaker, which answers with SYN and ACK from the port's write hook and records
 * each block's number and payload; a receive is fed by a BlockGiver, which steps through prepared
 * blocks. The fixture's world holds the port, flags, monitor and dialogs that transfer and test
 * share. A device must exist before the transfer starts, since its constructor installs the hook,
 * and must outlive it.
 */
#include "datacomm/framed_transfer.h"
#include "datacomm/wizard_steps.h"
#include "link/framed_link.h"
#include "link/frames.h"
#include "settings/paths.h"
#include "tests/datacomm/datacomm_test_files.h"
#include "tests/support/child_process.h"
#include "tests/support/virtual_world.h"
#include "ui/wizard_text.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

using testing::TestFolder;
using testing::VirtualWorld;

const WirePackets& ir() {
    return wire_packets();
}

// Low byte first. The casts keep a byte of 0x80 or more from turning negative where char is
// signed: FF FF gives 255 + 256 * 255 = 65535. The array must hold two bytes.
qint32 le16(const QByteArray& two) {
    return static_cast<quint8>(two[0]) + 256 * static_cast<quint8>(two[1]);
}

// The device taking blocks: SYN for every enquiry, ACK for every well-formed block.
struct BlockTaker {
    explicit BlockTaker(VirtualWorld& w) {
        // The hook keeps a pointer to this object and a reference to the world, so a device must
        // not be copied or moved once built.
        w.port.on_write = [this, &w](const QByteArray& bytes) {
            if (bytes == ir().ir_enq) {
                ++enquiries;
                // The count is raised first, so the function sees 1 for the first enquiry. An
                // enquiry refused here gets no answer at all, unless the function itself delivers
                // one.
                if (syn_for_enquiry(enquiries))
                    w.port.deliver(ir().ir_syn);
                return;
            }
            // The size check comes before the fields are cut out: le16 would read past the end of
            // a shorter block. A block refused here gets no ACK either.
            if (!bytes.startsWith(ir().ir_data_header) || bytes.size() < 17) {
                malformed = true;
                return;
            }
            // Bytes 8 and 9 carry the block number, bytes 13 and 14 the payload length, and the
            // payload starts at byte 15.
            const qint32 number = le16(bytes.mid(8, 2));
            const QByteArray payload = bytes.mid(15, le16(bytes.mid(13, 2)));
            // Building the block again from its number and payload and comparing the whole checks
            // the bytes that the parsing above skipped. A mismatch is still recorded and
            // acknowledged, so the transfer runs on and the test sees the flag.
            if (bytes != ir_data_block(static_cast<quint16>(number), payload))
                malformed = true;
            numbers.append(number);
            payloads.append(payload);
            if (ack_delay_ms > 0)
                w.port.deliver_in(ack_delay_ms, ir().ir_ack);
            else
                w.port.deliver(ir().ir_ack);
        };
    }
    QByteArray data() const { return payloads.join(); }
    // Tests replace this to hold back a SYN, and also to act at an exact point of the send, such
    // as a cancel at the fourth enquiry.
    std::function<bool(int)> syn_for_enquiry = [](int) { return true; };
    qint64 ack_delay_ms = 0;
    int enquiries = 0;
    bool malformed = false;
    QList<qint32> numbers;
    QList<QByteArray> payloads;
};

// The device giving blocks: ENQ, then the next block for every SYN, the next ENQ after an ACK.
struct BlockGiver {
    BlockGiver(VirtualWorld& w, QList<QByteArray> blocks_to_send)
        : blocks(std::move(blocks_to_send)) {
        // The first ENQ is already waiting when the transfer begins; without it the device would
        // stay silent, as it otherwise only reacts to what the PC writes.
        w.port.deliver(ir().ir_enq);
        w.port.on_write = [this, &w](const QByteArray& bytes) {
            // The position moves on an ACK and not on a SYN, so a SYN repeated before the ACK gets
            // the same block again. After the last ACK no ENQ follows and the device is silent.
            if (bytes == ir().ir_syn && next < blocks.size())
                w.port.deliver(blocks[next]);
            if (bytes == ir().ir_ack && ++next < blocks.size())
                w.port.deliver(ir().ir_enq);
        };
    }
    QList<QByteArray> blocks;
    // Also the number of ACKs received so far, which the tests read to see how many blocks the PC
    // accepted.
    qsizetype next = 0;
};

// The world is declared before the channel reference that points into it. The response file is
// placed in the test's own folder by the constructor body, which runs once the folder member
// exists.
class FramedTransferTest : public ::testing::Test {
protected:
    FramedTransferTest() { paths.response_path = folder.path("KORINTE.$$$"); }
    QByteArray response() const { return TestFolder::read(paths.response_path); }
    VirtualWorld w;
    SerialChannel& ch = w.channel;
    TestFolder folder;
    Paths paths;
    // A failure left from before, which the next transfer clears.
    Failure error = Failure::file_failed({FileAction::kSave, {}, QStringLiteral("stale")});
};

// Letters repeat every 26 bytes, which does not divide 512: block 2 starts at 512 % 26 = 18, an
// 's', where block 1 starts with 'a'. Neighbouring full blocks therefore differ, and a swapped or
// repeated one shows in the joined data.
QByteArray sample(qsizetype n) {
    QByteArray data(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        data[i] = static_cast<char>('a' + i % 26);
    return data;
}

// --- send ------------------------------------------------------------------------------------

struct SizeCase {
    // The expected split counts the three bytes of the end mark, Ctrl-Z CR LF, along with the
    // data.
    qsizetype data_bytes;
    qsizetype numbered_blocks;
    qsizetype end_block_bytes;
};

class FramedSendSizes : public FramedTransferTest,
                        public ::testing::WithParamInterface<SizeCase> {};

// Follows one send through all its traces: the blocks on the wire, the response file, the monitor
// calls and the port settings.
TEST_P(FramedSendSizes, DataAndEndMarkTravelInFullBlocksAndOneEndBlock) {
    const SizeCase& c = GetParam();
    const QByteArray data = sample(c.data_bytes);
    const QString path = folder.write("send.dat", data);
    BlockTaker device(w);
    EXPECT_TRUE(send_data_framed(ch, w.monitor, paths, path, &error));
    EXPECT_TRUE(failure_message(error).isEmpty());
    EXPECT_FALSE(device.malformed);

    // The extra one is the end block, which is sent even when its payload is empty.
    ASSERT_EQ(device.numbers.size(), c.numbered_blocks + 1);
    for (qsizetype i = 0; i < c.numbered_blocks; ++i) {
        EXPECT_EQ(device.numbers[i], i + 1);
        EXPECT_EQ(device.payloads[i].size(), 512);
    }
    // The end block does not continue the count; the number 65535 marks it.
    EXPECT_EQ(device.numbers.last(), 65535);
    EXPECT_EQ(device.payloads.last().size(), c.end_block_bytes);
    // The response file holds the same bytes as the wire here because this data has no ZRS line.
    EXPECT_EQ(device.data(), data + "\x1A\r\n");
    EXPECT_EQ(response(), data + "\x1A\r\n");
    EXPECT_EQ(TestFolder::read(path), data) << "the chosen file is not changed";

    // In a send the monitor's first call has mode 0 and its last has mode 2.
    EXPECT_EQ(w.monitor.calls.first().mode, 0);
    EXPECT_EQ(w.monitor.calls.last().mode, 2);
    EXPECT_EQ(w.monitor.done_count, 1);
    EXPECT_EQ(w.monitor.shown_total_count, 1);
    ASSERT_EQ(w.monitor.rates.size(), 1);
    // The rate counts the data alone, without the three bytes of the end mark.
    EXPECT_EQ(w.monitor.rates[0].bytes, c.data_bytes);
    EXPECT_FALSE(w.port.is_open());
    ASSERT_EQ(w.port.opened_settings.size(), 1);
    EXPECT_EQ(w.port.opened_settings[0].flow, FlowControl::None);
    // Events run after each of the PC's sends, never between the device's answer and the PC's.
    EXPECT_GE(w.pump.process_pending_calls, c.numbered_blocks + 1) << "events run every block";
}

// With the end mark, 509 bytes make exactly 512, so one full block goes out and the end block is
// empty; 510 make 513 and leave one byte for it. 100000 make 100003 = 195 * 512 + 163. An empty
// file still sends its mark, 3 bytes, in the end block.
INSTANTIATE_TEST_SUITE_P(Sizes, FramedSendSizes,
                         ::testing::Values(SizeCase{0, 0, 3}, SizeCase{509, 1, 0},
                                           SizeCase{510, 1, 1}, SizeCase{100000, 195, 163}));

// 2000 + 3 bytes are three full blocks and an end block of 467, hence four enquiries. The count is
// sampled at each of them, so the fourth zero shows that even offering the end block does not yet
// count the file as done.
TEST_F(FramedTransferTest, TheItemCountStaysAtZeroOfOneUntilTheEndBlock) {
    const QString path = folder.write("send.dat", sample(2000));
    BlockTaker device(w);
    QList<qint32> counts;
    device.syn_for_enquiry = [&](int) {
        counts.append(w.monitor.done_count);
        return true;
    };
    EXPECT_TRUE(send_data_framed(ch, w.monitor, paths, path, &error));
    EXPECT_EQ(counts, (QList<qint32>{0, 0, 0, 0}));
    EXPECT_EQ(w.monitor.done_count, 1);
}

// A device that takes its time over each ACK gets each block once, and the transfer ends as a
// success with the success verdict: an ACK that comes at or after four seconds is still the
// block's own.
TEST_F(FramedTransferTest, ADeviceThatAcknowledgesSlowlyGetsEveryBlockOnce) {
    // With the end mark, 1000 bytes fill one numbered block and 1100 fill two; the empty file has
    // the end block alone. The delays lie on the four-second limit and beyond it, where a block
    // sent again would show as a repeated number.
    const struct {
        qsizetype data_bytes;
        qint64 ack_delay_ms;
        QList<qint32> numbers;
    } cases[] = {
        {1000, 4000, {1, 65535}},
        {1100, 5000, {1, 2, 65535}},
        {0, 4000, {65535}},
        {0, 9000, {65535}},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh clock, port and flags, so a time-out in one row cannot colour the
        // verdict of the next.
        VirtualWorld world;
        const QString path = folder.write("send.dat", sample(c.data_bytes));
        BlockTaker device(world);
        device.ack_delay_ms = c.ack_delay_ms;
        const bool result = send_data_framed(world.channel, world.monitor, paths, path, &error);
        EXPECT_TRUE(result) << c.ack_delay_ms;
        EXPECT_EQ(device.numbers, c.numbers) << c.ack_delay_ms;
        EXPECT_FALSE(world.flags.timed_out) << c.ack_delay_ms;
        EXPECT_EQ(wizard_verdict_text(wizard_verdict(world.flags, result)),
                  QStringLiteral("転送は正常に終了しました"))
            << c.ack_delay_ms;
    }
}

struct ZrsCase {
    const char* name;
    QByteArray file;
    QByteArray sent;
};

class FramedSendHeaders : public FramedTransferTest,
                          public ::testing::WithParamInterface<ZrsCase> {};

// Only the blocks leave out the header line; the response file still has the whole file with its
// end mark.
TEST_P(FramedSendHeaders, AZrsFirstLineStaysOnThePc) {
    const QString path = folder.write("send.dat", GetParam().file);
    BlockTaker device(w);
    EXPECT_TRUE(send_data_framed(ch, w.monitor, paths, path, &error));
    EXPECT_EQ(device.data(), GetParam().sent);
    EXPECT_EQ(response(), GetParam().file + "\x1A\r\n");
}

// The header must stand at the very start of the file: XZRS is sent as data. The line may end in
// CR LF, in LF alone or with the file itself, and when nothing follows it the end mark is all that
// travels.
INSTANTIATE_TEST_SUITE_P(
    Files, FramedSendHeaders,
    ::testing::Values(ZrsCase{"ZrsHeader", "ZRS 1.0\r\nDATA\r\n", "DATA\r\n\x1A\r\n"},
                      ZrsCase{"ZrsElsewhereInTheLine", "XZRS\r\nDATA", "XZRS\r\nDATA\x1A\r\n"},
                      ZrsCase{"OnlyTheHeader", "ZRS\r\n", "\x1A\r\n"},
                      ZrsCase{"HeaderWithoutLineEnd", "ZRS", "\x1A\r\n"},
                      ZrsCase{"HeaderEndingInLf", "ZRS\nDATA", "DATA\x1A\r\n"}),
    [](const ::testing::TestParamInfo<ZrsCase>& p) { return std::string(p.param.name); });

// The old listing is longer than the new data, so overwriting it without cutting it off would
// leave a visible tail.
TEST_F(FramedTransferTest, TheResponseFileIsReplacedByEachSend) {
    folder.write("KORINTE.$$$", "an old listing that is much longer than the data");
    const QString path = folder.write("send.dat", "new");
    BlockTaker device(w);
    EXPECT_TRUE(send_data_framed(ch, w.monitor, paths, path, &error));
    EXPECT_EQ(response(), "new\x1A\r\n");
}

// Source and response file are one path here, so the data must be read before the response file is
// replaced. A send that emptied the file first would transmit the end mark alone.
TEST_F(FramedTransferTest, SendingTheResponseFileItselfKeepsItsData) {
    folder.write("KORINTE.$$$", "listing");
    BlockTaker device(w);
    EXPECT_TRUE(send_data_framed(ch, w.monitor, paths, paths.response_path, &error));
    EXPECT_EQ(device.data(), "listing\x1A\r\n");
    EXPECT_EQ(response(), "listing\x1A\r\n");
}

// A full disk while the work copy is written, as a file size limit in a child process: nothing
// is sent, the failure is reported and the last listing stays in the response file.
TEST_F(FramedTransferTest, AWorkCopyOntoAFullDiskSendsNothingAndKeepsTheResponseFile) {
    folder.write("KORINTE.$$$", "the last listing");
    const QString path = folder.write("send.dat", sample(4000));
    constexpr int kReportedSuccess = 1;
    constexpr int kSentSomething = 2;
    constexpr int kNoReason = 4;
    // The child works under a limit of 100 bytes per file, far below the 4003 that the work copy
    // needs; the source was written before, outside the limit. Expectations failing in the child
    // would not reach this process, so each finding is a bit in the result, and 0 means that none
    // occurred.
    const int outcome = testing::run_in_child(testing::file_size_limit(100), [&] {
        BlockTaker device(w);
        int result = 0;
        if (send_data_framed(ch, w.monitor, paths, path, &error))
            result |= kReportedSuccess;
        if (!w.port.writes.isEmpty())
            result |= kSentSomething;
        if (!failure_message(error).contains(QStringLiteral("作業ファイル")))
            result |= kNoReason;
        return result;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(response(), "the last listing");
}

// The cause returned to the caller is the very text shown in the one dialog, and nothing has been
// written to the port.
TEST_F(FramedTransferTest, SendOfAMissingFileFailsWithItsCause) {
    BlockTaker device(w);
    EXPECT_FALSE(send_data_framed(ch, w.monitor, paths, folder.path("gone.dat"), &error));
    EXPECT_TRUE(failure_message(error).contains("gone.dat"));
    EXPECT_EQ(w.dialogs.messages(), QStringList{failure_message(error)});
    EXPECT_TRUE(w.port.writes.isEmpty());
    EXPECT_FALSE(w.port.is_open());
}

TEST_F(FramedTransferTest, AFileBeyondTheLastBlockNumberIsRefusedBeforeSending) {
    // Data plus end mark would fill 65535 numbered blocks: the last would carry the end number.
    const QString path = folder.write("huge.dat", {});
    // Resizing gives the file its length without the test having to build 33,553,917 bytes. Three
    // more for the end mark make 65535 * 512 exactly.
    QFile huge(path);
    ASSERT_TRUE(huge.resize(65535LL * 512 - 3));
    BlockTaker device(w);
    EXPECT_FALSE(send_data_framed(ch, w.monitor, paths, path, &error));
    EXPECT_FALSE(failure_message(error).isEmpty());
    EXPECT_EQ(w.dialogs.messages(), QStringList{failure_message(error)});
    EXPECT_TRUE(w.port.writes.isEmpty());
    EXPECT_FALSE(w.port.is_open());
}

// 720 enquiries in 360,000 ms are one every 500 ms.
TEST_F(FramedTransferTest, SendToASilentDeviceGivesUpAfterSixMinutes) {
    const QString path = folder.write("send.dat", sample(600)); // so the first block is block 1
    BlockTaker device(w);
    device.syn_for_enquiry = [](int) { return false; };
    EXPECT_FALSE(send_data_framed(ch, w.monitor, paths, path, &error));
    EXPECT_EQ(device.enquiries, 720);
    EXPECT_TRUE(w.flags.link_failed);
    EXPECT_TRUE(device.numbers.isEmpty());
    EXPECT_EQ(w.scheduler.now_ms(), 360'000);
    EXPECT_FALSE(w.port.is_open());
}

// 5000 bytes would need nine numbered blocks, so the cancel comes well inside the data.
// Withholding the SYN leaves the fourth block unsent, and a cancel must not be reported as a
// failed link.
TEST_F(FramedTransferTest, CancelDuringASendSendsNoEndBlock) {
    const QString path = folder.write("send.dat", sample(5000));
    BlockTaker device(w);
    device.syn_for_enquiry = [&](int n) {
        if (n == 4)
            ch.request_cancel(); // pressed while the fourth block is offered
        return n != 4;
    };
    EXPECT_FALSE(send_data_framed(ch, w.monitor, paths, path, &error));
    EXPECT_EQ(device.numbers, (QList<qint32>{1, 2, 3}));
    EXPECT_TRUE(w.flags.cancel_requested);
    EXPECT_FALSE(w.flags.link_failed);
}

// The second enquiry is answered by CAN alone, as returning false holds back the SYN. Block 1 has
// gone out by then, and block 2 must not follow.
TEST_F(FramedTransferTest, ACanInPlaceOfTheSynEndsTheSend) {
    const QString path = folder.write("send.dat", sample(1500));
    BlockTaker device(w);
    device.syn_for_enquiry = [&](int n) {
        if (n == 2)
            w.port.deliver(ir().ir_can);
        return n != 2;
    };
    EXPECT_FALSE(send_data_framed(ch, w.monitor, paths, path, &error));
    EXPECT_EQ(device.numbers, QList<qint32>{1});
    EXPECT_TRUE(w.flags.can_received);
}

// --- receive ---------------------------------------------------------------------------------

TEST_F(FramedTransferTest, ReceiveStoresEveryPayloadInArrivalOrder) {
    const QString path = folder.path("rec_data.txt");
    BlockGiver device(w, {ir_data_block(1, "H1\nH2\n"), ir_data_block(2, "R1\nR2\n"),
                          ir_data_block(3, "R3\n"), ir_data_block(0xFFFF, "tail")});
    EXPECT_TRUE(receive_data_framed(ch, w.monitor, path, &error));
    EXPECT_EQ(TestFolder::read(path), "H1\nH2\nR1\nR2\nR3\ntail");
    QList<qint32> shown;
    qint32 running = 0;
    for (const auto& call : w.monitor.calls) {
        // Mode 4 calls carry steps, not totals, so they are summed here.
        if (call.mode == 4)
            shown.append(running += call.count);
    }
    EXPECT_EQ(shown, (QList<qint32>{0, 2, 3, 3}));
    EXPECT_EQ(w.monitor.done_bytes, 19);
    EXPECT_EQ(w.monitor.calls.last().mode, 5);
    ASSERT_EQ(w.monitor.rates.size(), 1);
    EXPECT_EQ(w.monitor.rates[0].bytes, 19);
    EXPECT_FALSE(w.port.is_open());
}

// All four blocks are acknowledged, the repeated one too, or the device would offer it for ever.
// Its payload is neither stored nor counted: 4 + 4 + 3 = 11.
TEST_F(FramedTransferTest, ABlockSentAgainAfterALostAckIsStoredOnce) {
    const QString path = folder.path("rec_data.txt");
    BlockGiver device(w, {ir_data_block(1, "one;"), ir_data_block(1, "one;"),
                          ir_data_block(2, "two;"), ir_data_block(0xFFFF, "end")});
    EXPECT_TRUE(receive_data_framed(ch, w.monitor, path, &error));
    EXPECT_EQ(device.next, 4);
    EXPECT_EQ(TestFolder::read(path), "one;two;end");
    EXPECT_EQ(w.monitor.rates.last().bytes, 11);
}

// The end number is accepted without any numbered block before it.
TEST_F(FramedTransferTest, AReceiveWhoseFirstBlockIsTheEndBlock) {
    const QString path = folder.path("rec_data.txt");
    BlockGiver device(w, {ir_data_block(0xFFFF, "only")});
    EXPECT_TRUE(receive_data_framed(ch, w.monitor, path, &error));
    EXPECT_EQ(TestFolder::read(path), "only");
}

// No end block is prepared, so after the third ACK the PC waits until the cancel at 20 seconds.
// The empty message also shows that the stale failure from the fixture was cleared.
TEST_F(FramedTransferTest, AReceiveCancelledAfterThreeBlocksKeepsThem) {
    const QString path = folder.path("rec_data.txt");
    BlockGiver device(
        w, {ir_data_block(1, "one;"), ir_data_block(2, "two;"), ir_data_block(3, "three;")});
    w.cancel_at(20'000);
    EXPECT_FALSE(receive_data_framed(ch, w.monitor, path, &error));
    EXPECT_EQ(device.next, 3);
    EXPECT_EQ(TestFolder::read(path), "one;two;three;");
    EXPECT_TRUE(w.flags.cancel_requested);
    EXPECT_TRUE(failure_message(error).isEmpty());
    EXPECT_FALSE(w.port.is_open());
}

// Unlike a receive under a new name, the partial data is dropped here. Listing hidden files as
// well proves that no working file stays behind.
TEST_F(FramedTransferTest, AFailedReceiveKeepsAnEarlierFileOfTheSameName) {
    const QString path = folder.write("rec_data.txt", "older data");
    BlockGiver device(w, {ir_data_block(1, "one;"), ir_data_block(2, "two;")});
    w.cancel_at(20'000);
    EXPECT_FALSE(receive_data_framed(ch, w.monitor, path, &error));
    EXPECT_EQ(device.next, 2);
    EXPECT_EQ(TestFolder::read(path), "older data");
    EXPECT_EQ(QDir(folder.path({})).entryList(QDir::Files | QDir::Hidden),
              QStringList{"rec_data.txt"});
}

TEST_F(FramedTransferTest, AReceiveThatFailsTheLinkKeepsEarlierBlocks) {
    const QString path = folder.path("rec_data.txt");
    QByteArray broken = ir_data_block(2, "two");
    // Byte 12 lies just before the length field, so number, length and payload stay intact and
    // only the framing is wrong. The device moves on only after an ACK, so it would offer this
    // same broken block again.
    broken[12] = static_cast<char>(0xFF);
    BlockGiver device(w, {ir_data_block(1, "one"), broken});
    EXPECT_FALSE(receive_data_framed(ch, w.monitor, path, &error));
    EXPECT_TRUE(w.flags.link_failed);
    EXPECT_EQ(TestFolder::read(path), "one");
}

// The failure names the file, is shown once and leaves the port closed.
TEST_F(FramedTransferTest, ReceiveIntoAFolderThatDoesNotExist) {
    EXPECT_FALSE(receive_data_framed(ch, w.monitor, folder.path("missing/r.txt"), &error));
    EXPECT_TRUE(failure_message(error).contains("r.txt"));
    EXPECT_EQ(w.dialogs.messages(), QStringList{failure_message(error)});
    EXPECT_FALSE(w.port.is_open());
}

// A port that fails to open must leave no empty file behind, nor start the monitor.
TEST_F(FramedTransferTest, ReceiveWhenThePortCannotBeOpenedCreatesNoFile) {
    w.port.open_results[1] = OpenResult{OpenResult::Kind::MissingOrBusy, 0, {}};
    const QString path = folder.path("rec_data.txt");
    EXPECT_FALSE(receive_data_framed(ch, w.monitor, path, &error));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(w.monitor.calls.isEmpty());
}

} // namespace
} // namespace korinte
