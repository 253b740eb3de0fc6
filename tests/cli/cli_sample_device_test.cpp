// korinte-sim's default device, the sample device, as a new user meets it: its files carry
// distinct dates of their own, so a second backup --changed takes every file but the
// newest-dated from the first.
#include "tests/cli/cli_process_fixture.h"

namespace korinte::testing {
namespace {

class CliSampleDeviceTest : public CliProcessTest {
protected:
    // korinte-sim without --device: its own sample device, in memory.
    void start_default_sim() {
        sim.setProgram(QString::fromLocal8Bit(kCliSimProgram));
        sim.setArguments({"--port", "1", "--settings-folder", settings_folder, "--pace", "off"});
        QObject::connect(&sim, &QProcess::readyReadStandardError,
                         [this] { sim_log += sim.readAllStandardError(); });
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000));
        ASSERT_TRUE(wait_for([this] { return sim_log.contains("COM1 is"); }, 5000))
            << sim_log.constData();
    }
    // The dates the sample device's list gives, as the device lists them.
    static QMap<QString, QString> listed_dates() {
        QMap<QString, QString> dates;
        QFile file(QString::fromLocal8Bit(kCliSampleDevice) + "/file-dates.txt");
        if (!file.open(QIODevice::ReadOnly))
            return dates;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QDateTime at = QDateTime::fromString(line.section('\t', 1), "yyyy-MM-dd HH:mm");
            dates.insert(line.section('\t', 0, 0), at.toString("yy-MM-dd HH:mm"));
        }
        return dates;
    }
};

TEST_F(CliSampleDeviceTest, TheSampleFilesCarryDistinctDatesAndChangedTakesAllButTheNewest) {
    const QMap<QString, QString> dates = listed_dates();
    ASSERT_GE(dates.size(), 9);
    EXPECT_EQ(QSet<QString>(dates.begin(), dates.end()).size(), dates.size()) << "all distinct";
    start_default_sim();

    for (const QString& drive : {QStringLiteral("S1"), QStringLiteral("FM0")}) {
        const CliResult listed = run_cli({"list", drive});
        ASSERT_EQ(listed.exit_code, 0) << ::testing::PrintToString(listed);
        for (const QString& line : listed.out_text().split('\n', Qt::SkipEmptyParts)) {
            const QString where = drive + "/" + line.section('\t', 0, 0);
            EXPECT_EQ(line.section('\t', 2), dates.value(where)) << where.toStdString();
        }
    }

    const QString root = temp.filePath("backups");
    const CliResult first = run_cli({"backup", "-o", root});
    ASSERT_EQ(first.exit_code, 0) << ::testing::PrintToString(first);
    const CliResult second = run_cli({"backup", "--changed", "-o", root});
    ASSERT_EQ(second.exit_code, 0) << ::testing::PrintToString(second);
    EXPECT_TRUE(second.err_text().contains(
        QStringLiteral("%1 taken from the earlier backup").arg(dates.size() - 1)))
        << second.err.toStdString();
    const QByteArray manifest = read_all(second.out_text().trimmed() + "/manifest.tsv");
    for (const QByteArray& row : manifest.split('\n')) {
        if (!row.contains("\tok"))
            continue;
        EXPECT_EQ(row.contains("\tfrom="), !row.contains("\tPHOTO.DAT\t")) << row.constData();
    }
}

} // namespace
} // namespace korinte::testing
