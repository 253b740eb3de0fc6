// korinte-cli's data communication against korinte-sim: text over the cable, blocks over
// infrared, in both directions.
#include "tests/cli/cli_process_fixture.h"

#include <QThread>

namespace korinte::testing {
namespace {

// Moves generated schedule text between korinte-cli and the sim and compares the bytes at the
// receiving end. The parameterised test covers cable and infrared, each in both directions. When
// the PC receives, the sim is told to send only after the printed steps have appeared; when the PC
// sends, the sim is set to receive from its start. Two tests on the plain fixture add the default
// file name and a missing source file.
const QByteArray kFramedEndMark("\x1A\r\n", 3);

// Adds whole lines until the size is reached, so the result can run over: 300 gives nine lines of
// 33 bytes and one of 34, 331 in all. The day is n % 30 + 1, which stays within June's 30 days,
// and the running number makes each line different.
QByteArray schedule_lines(qsizetype bytes) {
    QByteArray text;
    for (int n = 1; text.size() < bytes; ++n)
        text += QStringLiteral("1997/06/%1 10:00 meeting room %2\r\n")
                    .arg(n % 30 + 1, 2, 10, QLatin1Char('0'))
                    .arg(n)
                    .toLatin1();
    return text;
}

// One transfer: its carrier, its direction, what the device does, and the printed step that tells
// cable from infrared.
struct DataCase {
    const char* name;
    bool infrared;
    bool pc_receives;
    const char* device_action; // typed on the sim, or given with --execute
    const char* third_step;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DataCase's namespace;
// without it a failure would show the struct's raw bytes.
void PrintTo(const DataCase& c, std::ostream* out) {
    *out << c.name;
}

class CliDataTest : public CliProcessTest, public ::testing::WithParamInterface<DataCase> {
protected:
    QString device_data() const { return temp.filePath("device-data.txt"); }
    QString device_received() const { return temp.filePath("device-got.txt"); }
};

TEST_P(CliDataTest, MovesTheDataAndPrintsTheDevicesSteps) {
    const DataCase& c = GetParam();
    const QByteArray data = schedule_lines(1100);
    // The sim gets --data in every case; when the PC sends, that file is empty and the text exists
    // only in SEND.TXT.
    ASSERT_TRUE(write_all(device_data(), c.pc_receives ? data : QByteArray()));
    QStringList sim_options{"--pace",         "off", "--data", device_data(), "--save-received",
                            device_received()};
    // korinte-cli starts sending by itself, so the device must already be set to receive.
    if (!c.pc_receives)
        sim_options << "--execute" << c.device_action;
    start_sim(sim_options);

    QStringList arguments{"--speed", "19200"};
    if (c.infrared)
        arguments << "--ir";
    const QString received = temp.filePath("got.txt");
    const QString sent = temp.filePath("SEND.TXT");
    if (c.pc_receives) {
        arguments << "receive-data"
                  << "-o" << received;
    } else {
        ASSERT_TRUE(write_all(sent, data));
        arguments << "send-data"
                  << "--kind"
                  << "S" << sent;
    }
    QProcess cli;
    prepare(cli, arguments);
    QByteArray err;
    // Connected before start so that no early step is missed. What is drained here no longer
    // reaches finish(), which is why err and r.err are joined before the steps are checked.
    QObject::connect(&cli, &QProcess::readyReadStandardError,
                     [&] { err += cli.readAllStandardError(); });
    cli.start();
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForStarted(5000));
    // The steps come first; the device's user then presses execute.
    ASSERT_TRUE(wait_for([&] { return err.contains("\n5. "); }, 10000)) << err.toStdString();
    if (c.pc_receives) {
        // Seeing step five printed does not prove that the port is being read yet; the pause gives
        // korinte-cli time to get there before data arrives.
        QThread::msleep(300);
        tell_sim(c.device_action);
    }
    const CliResult r = finish(cli);
    const QString steps = QString::fromUtf8(err + r.err);
    EXPECT_EQ(r.exit_code, 0) << steps.toStdString() << sim_log.constData();
    EXPECT_TRUE(steps.contains(QString::fromUtf8(c.third_step))) << steps.toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("the transfer ended normally")))
        << steps.toStdString();
    // The terminal's own last step, never the window's start button.
    EXPECT_FALSE(steps.contains(QStringLiteral("(G)"))) << steps.toStdString();
    EXPECT_TRUE(steps.contains(c.pc_receives
                                   ? QStringLiteral("5. touch Execute on the Zaurus: korinte-cli "
                                                    "is already waiting for its data")
                                   : QStringLiteral("6. nothing to press here: korinte-cli starts "
                                                    "sending by itself")))
        << steps.toStdString();
    if (c.pc_receives) {
        // Over infrared the end mark is kept in the received file: 1100 requested bytes become 33
        // lines of 1113 bytes, and 1116 with the mark. Over the cable the file equals the data.
        EXPECT_EQ(read_all(received), c.infrared ? data + kFramedEndMark : data);
        EXPECT_EQ(r.out_text(), received + QLatin1Char('\n'));
    } else {
        EXPECT_TRUE(steps.contains(QStringLiteral("1. On the Zaurus, open [Schedule].")))
            << steps.toStdString();
        const QByteArray whole = c.infrared ? data + kFramedEndMark : data;
        // The sim may still be writing its file when korinte-cli has ended, so the comparison is
        // repeated for up to five seconds.
        EXPECT_TRUE(wait_for([&] { return read_all(device_received()) == whole; }, 5000))
            << sim_log.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(Transfers, CliDataTest,
                         ::testing::Values(DataCase{"TextReceive", false, true, "send-text",
                                                    "3. Touch communication over option port 15."},
                                           DataCase{"TextSend", false, false, "receive-text",
                                                    "3. Touch communication over option port 15."},
                                           DataCase{"FramedReceive", true, true, "send-framed",
                                                    "3. Touch infrared communication."},
                                           DataCase{"FramedSend", true, false, "receive-framed",
                                                    "3. Touch infrared communication."}),
                         [](const ::testing::TestParamInfo<DataCase>& param_info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(param_info.param.name);
                         });

TEST_F(CliProcessTest, ReceiveDataDefaultsToRecDataInTheWorkingFolder) {
    const QByteArray data = schedule_lines(300);
    ASSERT_TRUE(write_all(temp.filePath("device-data.txt"), data));
    start_sim({"--pace", "off", "--data", temp.filePath("device-data.txt")});
    QProcess cli;
    prepare(cli, {"--speed", "19200", "-q", "receive-data"});
    cli.start();
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForStarted(5000));
    // With -q there are no printed steps to wait for, so a fixed pause stands in before the device
    // sends.
    QThread::msleep(500);
    tell_sim("send-text");
    const CliResult r = finish(cli);
    EXPECT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    EXPECT_EQ(read_all(working_folder + "rec_data.txt"), data);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString(); // -q
}

TEST_F(CliProcessTest, SendDataOfAMissingFileIsAPcFileError) {
    // No sim is started here: the missing file has to be reported as such, ahead of any trouble
    // with the line.
    const CliResult r = run_cli({"send-data", temp.filePath("GONE.TXT")});
    EXPECT_EQ(r.exit_code, 5) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("GONE.TXT: no such file")));
}

} // namespace
} // namespace korinte::testing
