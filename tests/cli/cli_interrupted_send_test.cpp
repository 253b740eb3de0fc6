// Ctrl-C in the middle of a put or a restore leaves the device awaiting its next block; the next
// command on the same line still succeeds.

#include "tests/cli/cli_process_fixture.h"

#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

struct InterruptedSend {
    const char* name;
    bool restore; // else a put
};

class CliInterruptedSendTest : public CliProcessTest,
                               public ::testing::WithParamInterface<InterruptedSend> {
protected:
    // The device holds only S1/BIG.DAT, so a backup and its restore carry that one file.
    void device_with_one_big_file(const QByteArray& big) {
        QDirIterator it(device_folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            ASSERT_TRUE(QFile::remove(it.next()));
        ASSERT_TRUE(write_all(device_file("S1/BIG.DAT"), big));
    }
};

TEST_P(CliInterruptedSendTest, TheNextCommandAfterACancelSucceeds) {
    const InterruptedSend& c = GetParam();
    QByteArray big(8000, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 13 + i / 253);
    device_with_one_big_file(big);
    start_sim(); // paced: 8 000 bytes take about four seconds at 19200

    QStringList command;
    if (c.restore) {
        const CliResult saved =
            run_cli({"--speed", "19200", "backup", "-o", temp.filePath("backups")},
                    QStringLiteral("C"), 60000);
        ASSERT_EQ(saved.exit_code, 0) << ::testing::PrintToString(saved);
        command = {"--speed", "19200", "restore", saved.out_text().trimmed(), "--yes"};
    } else {
        const QString local = temp.filePath("BIG.DAT");
        ASSERT_TRUE(write_all(local, big));
        command = {"--speed", "19200", "put", "S1", local};
    }
    ASSERT_TRUE(QFile::remove(device_file("S1/BIG.DAT")));
    const qsizetype log_before = sim_log.size();

    QProcess first;
    prepare(first, command);
    first.start();
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(wait_for([&] { return sim_log.indexOf("CFD: DOK", log_before) >= 0; }, 20000))
        << sim_log.constData();
    QThread::msleep(1000); // some blocks are in, more to come
    ::kill(static_cast<pid_t>(first.processId()), SIGINT);
    const CliResult stopped = finish(first, 8000);
    EXPECT_EQ(stopped.exit_code, 130) << ::testing::PrintToString(stopped);
    EXPECT_FALSE(QFile::exists(device_file("S1/BIG.DAT"))) << "a cut-short file was stored";

    // At once, while the device still awaits the next block.
    const qsizetype log_again = sim_log.size();
    const CliResult again = run_cli(QStringList{"--trace", temp.filePath("again.trace")} + command,
                                    QStringLiteral("C"), 60000);
    EXPECT_EQ(again.exit_code, 0) << ::testing::PrintToString(again) << sim_log.constData()
                                  << read_all(temp.filePath("again.trace")).constData();
    EXPECT_TRUE(wait_for([&] { return read_all(device_file("S1/BIG.DAT")) == big; }, 5000));
    EXPECT_TRUE(wait_for([&] { return sim_log.indexOf("answered NAK", log_again) >= 0; }, 5000))
        << "the device was no longer waiting; the case did not happen:\n"
        << sim_log.constData();
}

INSTANTIATE_TEST_SUITE_P(Sends, CliInterruptedSendTest,
                         ::testing::Values(InterruptedSend{"Put", false},
                                           InterruptedSend{"Restore", true}),
                         [](const ::testing::TestParamInfo<InterruptedSend>& param_info) {
                             return std::string(param_info.param.name);
                         });

} // namespace
} // namespace korinte::testing
