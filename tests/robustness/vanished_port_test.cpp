// A serial port whose device goes away in the middle: the virtual device runs on the master of a
// real pseudo-terminal, the program on the real QSerialPort layer, and the device's line drop
// closes the master. Every operation must end soon with a clear status, never hang or pass for
// success.

#include "sim/core/device_name.h"
#include "tests/robustness/runner_on_pty.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

const QString kNoAnswer = QStringLiteral("パソコンとザウルスの間で通信ができません");

using VanishedPortTest = RunnerOnPtyTest;

TEST_F(VanishedPortTest, AnUploadWhoseDeviceGoesAwayEndsWithNoAnswerAndKeepsTheEarlierFile) {
    sim::DeviceFaults faults;
    faults.drop_after_bytes = 600; // inside the file's frames
    device_with(faults);
    const QString local = paths.app_dir + QStringLiteral("BIG.DAT");
    write_file(local, "earlier");
    const QByteArray line = sim::listing_line(QStringLiteral("BIG.DAT"), data.size(), {});
    window.entries = {
        {QString::fromLatin1(line.left(line.size() - 2)), line.left(line.size() - 2)}};
    window.selected = {0};

    const qint64 took = click(10);
    EXPECT_FALSE(gave_up);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(window.status, kNoAnswer);
    EXPECT_TRUE(window.cancel_closing);
    EXPECT_EQ(read_file(local), "earlier");
    EXPECT_FALSE(port.is_open());
    EXPECT_TRUE(window.commands_enabled);
}

TEST_F(VanishedPortTest, ADownloadWhoseDeviceGoesAwayEndsWithNoAnswer) {
    sim::DeviceFaults faults;
    faults.drop_after_bytes = 14; // after the command's answer, while blocks go out
    device_with(faults);
    const QString local = dir.filePath(QStringLiteral("SEND.DAT"));
    write_file(local, QByteArray(3000, 'd'));
    window.entries = {{local, {}}};

    const qint64 took = click(8);
    EXPECT_FALSE(gave_up);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(window.status, kNoAnswer);
    EXPECT_EQ(device->files().find(QStringLiteral("S1"), QStringLiteral("SEND.DAT")), nullptr);
}

// The receives wait for the device's first byte without a limit of their own; a port that has
// gone away must end that wait too.
struct ReceiveCase {
    const char* name;
    qint16 type;
    sim::DeviceMode mode;
    qint64 drop_after; // -1: the master closes before the device sends anything
};

class VanishedPortReceive : public VanishedPortTest,
                            public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(VanishedPortReceive, EndsWithNoAnswerAndKeepsTheEarlierFile) {
    const ReceiveCase& c = GetParam();
    settings.TYPE = c.type;
    sim::DeviceFaults faults;
    faults.drop_after_bytes = c.drop_after;
    device_with(faults);
    device->set_send_data(QByteArray("line\r\n").repeated(200));
    const QString received = paths.app_dir + QStringLiteral("rec_data.txt");
    write_file(received, "earlier");
    if (c.drop_after >= 0)
        QTimer::singleShot(300, [this, &c] { host->execute(c.mode); });
    else
        QTimer::singleShot(300, [this] { host->drop(); });

    const qint64 took = click(18);
    EXPECT_FALSE(gave_up);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(window.status, kNoAnswer);
    EXPECT_EQ(read_file(received), "earlier");
    EXPECT_FALSE(port.is_open());
}

INSTANTIATE_TEST_SUITE_P(
    Receives, VanishedPortReceive,
    ::testing::Values(ReceiveCase{"TextBeforeTheFirstByte", 0, sim::DeviceMode::TextSend, -1},
                      ReceiveCase{"TextInTheMiddle", 0, sim::DeviceMode::TextSend, 500},
                      ReceiveCase{"FramedBeforeTheFirstBlock", 1, sim::DeviceMode::FramedSend, -1},
                      ReceiveCase{"FramedInTheMiddle", 1, sim::DeviceMode::FramedSend, 700}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(VanishedPortTest, ATextSendWhoseDeviceGoesAwayIsNotReportedAsDone) {
    settings.TYPE = 0;
    device_with({});
    const QString local = dir.filePath(QStringLiteral("send.txt"));
    write_file(local, QByteArray("a line of the schedule\r\n").repeated(400));
    window.file_to_pick = local;
    host->execute(sim::DeviceMode::TextReceive);
    QTimer::singleShot(300, [this] { host->drop(); });

    const qint64 took = click(17);
    EXPECT_FALSE(gave_up);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(window.status, kNoAnswer);
    EXPECT_FALSE(port.is_open());
}

} // namespace
} // namespace korinte::testing
