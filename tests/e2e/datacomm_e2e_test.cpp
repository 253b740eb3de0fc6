// The data communication end to end: the bench's PC->ZAU and ZAU->PC buttons through the wizard,
// over the cable settings (text with a closing Ctrl-Z, 19200 8N1) and the infrared settings
// (framed blocks, 9600 8O1), against korinte-sim on a pseudo-terminal. The device's user starts
// the device's side by a line on the sim's standard input, or by --execute before the PC starts.

#include "tests/e2e/sim_window_fixture.h"

namespace korinte::testing {
namespace {

const QString kSuccess = QStringLiteral("転送は正常に終了しました");
const QString kCancelled = QStringLiteral("転送を中断しました");
// Both sides of the framed exchange close the data with Ctrl-Z, CR, LF.
const QByteArray kFramedEndMark("\x1A\r\n", 3);

// Lines of text in code page 932, CR LF at every end, about `bytes` long.
QByteArray schedule_lines(qsizetype bytes) {
    QByteArray text;
    for (int n = 1; text.size() < bytes; ++n)
        text += to_cp932(QString::fromUtf8("1997/06/%1 10:00 打合せ 第%2会議室\r\n")
                             .arg(n % 30 + 1, 2, 10, QLatin1Char('0'))
                             .arg(n))
                    .value();
    return text;
}

class DataCommE2eTest : public SimWindowTest {
protected:
    QString rec_data() const { return working_folder + QStringLiteral("rec_data.txt"); }
    QString device_received() const { return temp.filePath(QStringLiteral("device-got.txt")); }
    QString device_data() const { return temp.filePath(QStringLiteral("device-data.txt")); }

    // The device, with what it sends and where it keeps what it receives, and the window on
    // the connection given.
    void start(int type, const QByteArray& device_sends, const QStringList& extra = {}) {
        ASSERT_TRUE(write_all(device_data(), device_sends));
        start_sim(QStringList{"--data", device_data(), "--save-received", device_received()} +
                  extra);
        open_window(type);
    }
    // ZAU->PC: the PC waits first, then the device's user presses execute.
    void receive(const char* device_action) {
        start_on_dispatch([this, device_action] {
            QTimer::singleShot(300, [this, device_action] { tell_sim(device_action); });
        });
        bench->cmd_cmd(18)->click();
    }
    // PC->ZAU: the device already waits (--execute); the user picks the file and presses start.
    void send(const QString& path) {
        dialogs.open_answers.push_back(path);
        start_on_dispatch();
        bench->cmd_cmd(17)->click();
    }
    QString pc_file(const QByteArray& data) {
        const QString path = temp.filePath(QStringLiteral("SEND.TXT"));
        EXPECT_TRUE(write_all(path, data));
        return path;
    }
    // The device has finished with what it received.
    bool device_kept(const QByteArray& data) {
        return wait_for([&] { return read_all(device_received()) == data; }, 5000);
    }
};

TEST_F(DataCommE2eTest, TextReceiveOverTheCableStoresRecData) {
    const QByteArray data = schedule_lines(600);
    start(kCable, data);
    receive("send-text");
    EXPECT_EQ(verdict(), kSuccess) << sim_log.constData();
    EXPECT_EQ(read_all(rec_data()), data);
    EXPECT_TRUE(monitor->cancel_is_closing());
    monitor->cmd_cancel()->click();
    EXPECT_TRUE(showing("BENCH"));
}

TEST_F(DataCommE2eTest, TextSendOverTheCableReachesTheDevice) {
    const QByteArray data = schedule_lines(600);
    start(kCable, {}, {"--execute", "receive-text"});
    send(pc_file(data));
    EXPECT_EQ(verdict(), kSuccess) << sim_log.constData();
    EXPECT_TRUE(device_kept(data)) << sim_log.constData();
}

TEST_F(DataCommE2eTest, FramedReceiveOverInfraredStoresRecData) {
    const QByteArray data = schedule_lines(1100); // three blocks
    start(kInfrared, data);
    receive("send-framed");
    EXPECT_EQ(verdict(), kSuccess) << sim_log.constData();
    EXPECT_EQ(read_all(rec_data()), data + kFramedEndMark);
    EXPECT_TRUE(sim_log.contains("line paced at 9600 bit/s, 11 bits a byte"))
        << sim_log.constData();
}

TEST_F(DataCommE2eTest, FramedSendOverInfraredReachesTheDevice) {
    const QByteArray data = schedule_lines(1100);
    start(kInfrared, {}, {"--execute", "receive-framed"});
    send(pc_file(data));
    EXPECT_EQ(verdict(), kSuccess) << sim_log.constData();
    EXPECT_TRUE(device_kept(data + kFramedEndMark)) << sim_log.constData();
}

// Cancel with the monitor's button in the middle of each kind of data transfer.
struct CancelCase {
    const char* name;
    int type;
    bool pc_sends;
    const char* device_action;
    qsizetype size;
    qint64 cancel_at;
};

class DataCommCancelTest : public DataCommE2eTest,
                           public ::testing::WithParamInterface<CancelCase> {};

TEST_P(DataCommCancelTest, CancelInTheMiddleStopsTheTransfer) {
    const CancelCase& c = GetParam();
    const QByteArray data = schedule_lines(c.size);
    if (c.pc_sends)
        start(c.type, {}, {"--execute", c.device_action});
    else
        start(c.type, data);
    cancel_after_bytes(c.cancel_at);
    if (c.pc_sends)
        send(pc_file(data));
    else
        receive(c.device_action);
    ASSERT_GE(bytes_at_cancel, c.cancel_at) << sim_log.constData();
    EXPECT_EQ(verdict(), kCancelled) << sim_log.constData();
    EXPECT_TRUE(monitor->cancel_is_closing());
    if (c.pc_sends) {
        const QByteArray whole = c.type == kInfrared ? data + kFramedEndMark : data;
        EXPECT_NE(read_all(device_received()), whole);
        EXPECT_FALSE(sim_log.contains("received data written")) << sim_log.constData();
    } else {
        const QByteArray got = read_all(rec_data());
        EXPECT_LT(got.size(), data.size());
        EXPECT_TRUE(data.startsWith(got));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, DataCommCancelTest,
    ::testing::Values(CancelCase{"TextReceive", kCable, false, "send-text", 16000, 2000},
                      CancelCase{"TextSend", kCable, true, "receive-text", 16000, 2000},
                      CancelCase{"FramedReceive", kInfrared, false, "send-framed", 5000, 1024},
                      CancelCase{"FramedSend", kInfrared, true, "receive-framed", 5000, 1024}),
    [](const ::testing::TestParamInfo<CancelCase>& param_info) { return param_info.param.name; });

} // namespace
} // namespace korinte::testing
