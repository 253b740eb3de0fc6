// The device's dates are its own wall clock: korinte-cli in a zone with summer time reads,
// prints and compares them as they are listed, and only a file's modification time on the PC
// takes the PC's zone.
#include "tests/cli/cli_process_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korinte::testing {
namespace {

class CliDeviceDatesTest : public CliProcessTest {
protected:
    // The device lists its files in the sim's zone, UTC: 26-03-29 02:30 for PHOTO.DAT, a time
    // that never happens in Berlin, where the clocks go from 02:00 to 03:00 that night.
    void SetUp() override {
        CliProcessTest::SetUp();
        if (IsSkipped())
            return;
        cli_time_zone = QStringLiteral("Europe/Berlin");
        sim_time_zone = QStringLiteral("UTC");
        QDirIterator it(device_folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            const bool newest = file.fileName().endsWith(QLatin1String("FM0/PHOTO.DAT"));
            ASSERT_TRUE(
                file.setFileTime(newest ? kInTheGap : kOlder, QFileDevice::FileModificationTime));
        }
        start_sim({"--pace", "off"});
    }
    static QJsonValue named(const QJsonArray& files, const QString& name) {
        for (const QJsonValue& v : files)
            if (v[QStringLiteral("name")].toString() == name)
                return v;
        return {};
    }
    static std::string utc_text(const QDateTime& at) {
        return at.toUTC().toString(Qt::ISODate).toStdString();
    }
    qsizetype count_in_sim_log(const char* text) {
        wait_for([] { return false; }, 300);
        return sim_log.count(text);
    }

    const QDateTime kOlder{QDate(2026, 3, 28), QTime(12, 0), Qt::UTC};
    const QDateTime kInTheGap{QDate(2026, 3, 29), QTime(2, 30), Qt::UTC};
    // 02:30 read in Berlin and moved forward out of the gap, as mktime does: 03:30 summer time.
    const QDateTime kGapOnThePc{QDate(2026, 3, 29), QTime(1, 30), Qt::UTC};
};

TEST_F(CliDeviceDatesTest, ADateInThePcsSummerTimeGapStaysTheNewestAndIsPrintedAsListed) {
    const CliResult listed = run_cli({"list", "FM0", "--json"});
    ASSERT_EQ(listed.exit_code, 0) << ::testing::PrintToString(listed);
    const QJsonArray files = QJsonDocument::fromJson(listed.out).array();
    EXPECT_EQ(named(files, "PHOTO.DAT")["date"].toString(), QStringLiteral("2026-03-29T02:30:00"));
    EXPECT_EQ(named(files, "ADDRESS.TXT")["date"].toString(),
              QStringLiteral("2026-03-28T12:00:00"));

    const QString got = temp.filePath("got");
    ASSERT_TRUE(QDir().mkpath(got));
    const CliResult get = run_cli({"get", "FM0", "PHOTO.DAT", "-o", got});
    ASSERT_EQ(get.exit_code, 0) << ::testing::PrintToString(get);
    EXPECT_EQ(utc_text(QFileInfo(got + "/PHOTO.DAT").lastModified()), utc_text(kGapOnThePc));

    const QString root = temp.filePath("backups");
    const CliResult first = run_cli({"backup", "-o", root, "--json"});
    ASSERT_EQ(first.exit_code, 0) << ::testing::PrintToString(first);
    const QJsonObject first_doc = QJsonDocument::fromJson(first.out).object();
    const QString first_folder = first_doc["folder"].toString();
    EXPECT_EQ(named(first_doc["files"].toArray(), "PHOTO.DAT")["date"].toString(),
              QStringLiteral("2026-03-29T02:30:00"));
    EXPECT_EQ(utc_text(QFileInfo(first_folder + "/FM0/PHOTO.DAT").lastModified()),
              utc_text(kGapOnThePc));
    // 12:00 on the device's clock is 12:00 on the PC's, winter time in Berlin: 11:00 UTC.
    EXPECT_EQ(utc_text(QFileInfo(first_folder + "/FM0/ADDRESS.TXT").lastModified()),
              utc_text(kOlder.addSecs(-3600)));

    // The newest-dated file is fetched again; every older one comes from the first backup.
    const qsizetype uploads = count_in_sim_log("CFU");
    const CliResult second = run_cli({"backup", "--changed", "-o", root, "--json"});
    ASSERT_EQ(second.exit_code, 0) << ::testing::PrintToString(second);
    EXPECT_EQ(count_in_sim_log("CFU") - uploads, 1) << "only PHOTO.DAT";
    const QJsonArray second_files = QJsonDocument::fromJson(second.out).object()["files"].toArray();
    int taken = 0;
    for (const QJsonValue& file : second_files) {
        const bool photo = file["name"].toString() == QLatin1String("PHOTO.DAT");
        EXPECT_EQ(file.toObject().contains("from"), !photo)
            << file["name"].toString().toStdString();
        taken += photo ? 0 : 1;
    }
    EXPECT_EQ(taken, second_files.size() - 1);
    EXPECT_TRUE(
        second.err_text().contains(QStringLiteral("%1 taken from the earlier backup").arg(taken)))
        << second.err.toStdString();
}

} // namespace
} // namespace korinte::testing
