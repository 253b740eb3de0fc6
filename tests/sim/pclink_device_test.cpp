// The device operations behind one interface, against the virtual device: a front end that
// holds only a channel and a progress sink (no bench, no file list) gets every answer and every
// failure's cause from the results.

#include "pclink/pclink_device.h"
#include "tests/sim/device_on_fake_port.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte::sim {
namespace {

using korinte::testing::DeviceOnFakePort;
using korinte::testing::VirtualWorld;

// The tests rely on exactly these two files: the listing expects two lines with MEMO.TXT first at
// 7 bytes, and *.ZZZ must match neither.
DeviceFiles sample_files() {
    DeviceFiles files;
    files.now_for_new_files = QDateTime(QDate(2024, 1, 2), QTime(3, 4));
    files.add_drive("S1");
    files.store("S1", "MEMO.TXT", "hello\r\n");
    files.store("S1", "PROG.BAS", "10 PRINT\r\n");
    return files;
}

// A missing file reads as "(missing)", so it cannot be taken for an empty one.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The virtual device at the far end, reached only through DeviceOperations.
struct UnshownDevice {
    // Members are built in this order and several take earlier ones: host needs w and device,
    // pclink needs w, and response_path needs dir. Reordering them would use objects not yet
    // built.
    VirtualWorld w;
    // Each instance gets its own file store, so a delete in one test or case does not show in
    // another.
    VirtualDevice device{sample_files()};
    DeviceOnFakePort host{w, device};
    PcLinkDevice pclink{w.channel, w.monitor};
    // The tests call through the interface type, so they can use only what it offers.
    DeviceOperations& ops = pclink;
    QTemporaryDir dir;
    QString response_path = dir.filePath("KORINTE.$$$");
};

// The steps share one device and their order counts: the listing of two files must come before
// NEW.TXT is sent and PROG.BAS removed.
TEST(PcLinkDevice, OpenThenEveryOperationAnswersThroughItsResult) {
    UnshownDevice d;
    ASSERT_TRUE(d.ops.open().ok);

    const auto listed = d.ops.list("S1:", "*.*", d.response_path);
    ASSERT_TRUE(listed.ok);
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(listed.value.size(), 2);
    EXPECT_EQ(listed.value[0].device_name, "MEMO.TXT");
    EXPECT_EQ(listed.value[0].size, 7);
    // The response file must hold the same lines in the same order, each ended by CR LF.
    EXPECT_EQ(read_file(d.response_path),
              listed.value[0].line + "\r\n" + listed.value[1].line + "\r\n");

    const auto checked = d.ops.check("S1:", "PROG.BAS");
    ASSERT_TRUE(checked.ok);
    EXPECT_TRUE(checked.value.payload.startsWith("AFV"));

    const QString local = d.dir.filePath("MEMO.TXT");
    ASSERT_TRUE(d.ops.fetch("S1:", "MEMO.TXT", local).ok);
    EXPECT_EQ(read_file(local), "hello\r\n");
    EXPECT_GT(d.w.monitor.done_bytes, 0);

    // The inner block closes the file, which flushes its bytes to disk before the send reads them.
    const QString sent = d.dir.filePath("NEW.TXT");
    {
        QFile f(sent);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("sent from the PC\r\n");
    }
    ASSERT_TRUE(d.ops.send(sent, "S1:").ok);
    // find() gives null for an absent file, so this has to stop the test before the next line
    // dereferences it.
    ASSERT_NE(d.device.files().find("S1", "NEW.TXT"), nullptr);
    EXPECT_EQ(d.device.files().find("S1", "NEW.TXT")->data, "sent from the PC\r\n");

    // Opening again after the earlier operations has to succeed too.
    ASSERT_TRUE(d.ops.open().ok);
    const auto removed = d.ops.remove("S1:", "PROG.BAS");
    ASSERT_TRUE(removed.ok);
    // Looks in the device's own store instead of relying on the reported result.
    EXPECT_EQ(d.device.files().find("S1", "PROG.BAS"), nullptr);

    const auto cle = d.ops.command(DeviceCommand::kCle);
    ASSERT_TRUE(cle.ok);
    EXPECT_TRUE(cle.value.startsWith("DOK"));
}

// A check or fetch of a missing file gives kNotFound, but a delete of one gives kRefused, and
// trouble on the PC's side gives kFileError.
TEST(PcLinkDevice, EachFailureComesBackWithItsCause) {
    struct Case {
        const char* what;
        // The device is passed in, so the lambdas capture nothing and each can run on a fresh one.
        std::function<Failure(UnshownDevice&)> run;
        FailureCause cause;
    };
    const QList<Case> cases = {
        {"a check of a missing file",
         [](UnshownDevice& d) { return d.ops.check("S1:", "NONE.TXT").failure; },
         FailureCause::kNotFound},
        {"a listing of nothing",
         [](UnshownDevice& d) { return d.ops.list("S1:", "*.ZZZ", d.response_path).failure; },
         FailureCause::kNotFound},
        {"a fetch of a missing file",
         [](UnshownDevice& d) {
             // The target folder exists here, which leaves the missing device file as the reason
             // to fail.
             return d.ops.fetch("S1:", "NONE.TXT", d.dir.filePath("NONE.TXT")).failure;
         },
         FailureCause::kNotFound},
        {"a delete of a missing file",
         [](UnshownDevice& d) { return d.ops.remove("S1:", "NONE.TXT").failure; },
         FailureCause::kRefused},
        {"a send of a missing PC file",
         [](UnshownDevice& d) { return d.ops.send(d.dir.filePath("ABSENT.TXT"), "S1:").failure; },
         FailureCause::kFileError},
        {"a fetch into a folder that does not exist",
         [](UnshownDevice& d) {
             // The reverse case: MEMO.TXT is on the device, but the test never makes the folders
             // no/such.
             return d.ops.fetch("S1:", "MEMO.TXT", d.dir.filePath("no/such/MEMO.TXT")).failure;
         },
         FailureCause::kFileError},
    };
    // A new world for each case, so a failed operation cannot affect the next through the link's
    // state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnshownDevice d;
        ASSERT_TRUE(d.ops.open().ok);
        EXPECT_EQ(c.run(d).cause, c.cause);
    }
}

TEST(PcLinkDevice, APortThatDoesNotOpenFailsTheOpen) {
    UnshownDevice d;
    // Ports 0 to 8 are all made to fail, so it does not matter which of them the open tries.
    for (int n = 0; n <= 8; ++n)
        d.w.port.open_results[n] = OpenResult{OpenResult::Kind::MissingOrBusy, 0, {}};
    const DeviceStatus opened = d.ops.open();
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.failure.cause, FailureCause::kPortFailed);
}

TEST(PcLinkDevice, ADeviceThatNeverAnswersTimesOut) {
    UnshownDevice d;
    d.w.port.on_write = nullptr; // nothing at the far end hears the PC
    // Opening needs only the port, so it succeeds even with a silent device; the missing answer
    // first shows in the command.
    ASSERT_TRUE(d.ops.open().ok);
    const auto cle = d.ops.command(DeviceCommand::kCle);
    EXPECT_FALSE(cle.ok);
    EXPECT_EQ(cle.failure.cause, FailureCause::kTimedOut);
}

} // namespace
} // namespace korinte::sim
