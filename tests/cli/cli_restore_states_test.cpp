// korinte-cli's restore from a backup in every state a failure leaves it in: a damaged file
// beside the ones named, a damaged folder restored whole, a backup whose run was killed, and
// files that several backups share by hard link.
#include "tests/cli/cli_process_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <utility>

namespace korinte::testing {
namespace {

class CliRestoreStatesTest : public CliProcessTest {
protected:
    QString backup(const QStringList& extra = {}) {
        const CliResult saved = run_cli(QStringList{"backup", "-o", root} + extra);
        EXPECT_EQ(saved.exit_code, 0) << ::testing::PrintToString(saved);
        return saved.out_text().trimmed();
    }
    // What the sim has said by now (its output is read while events run).
    qsizetype count_in_sim_log(const char* text) {
        wait_for([] { return false; }, 300);
        return sim_log.count(text);
    }
    void delete_on_device(const QString& drive, const QString& name) {
        ASSERT_EQ(run_cli({"delete", drive, name, "--yes"}).exit_code, 0);
        ASSERT_TRUE(
            wait_for([&] { return !QFile::exists(device_file(drive + "/" + name)); }, 5000));
    }
    static void flip_byte(const QString& path) {
        QByteArray bytes = read_all(path);
        ASSERT_GT(bytes.size(), 5);
        bytes[3] = static_cast<char>(bytes[3] ^ 0x20);
        ASSERT_TRUE(write_all(path, bytes));
    }
    static int rows_whole(const QByteArray& manifest) {
        int rows = 0;
        for (const QByteArray& line : manifest.split('\n'))
            if (line.split('\t').value(7) == "ok")
                ++rows;
        return rows;
    }
    static QStringList lines(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

    QString root = temp.filePath(QStringLiteral("backups"));
};

// A restore of named files judges only those files: one changed byte, a missing file or a file
// of the wrong size elsewhere in the backup does not stop it, and a named file that fails its
// own check is refused with its own cause before anything is sent.
TEST_F(CliRestoreStatesTest, ANamedRestoreJudgesOnlyTheNamedFiles) {
    start_sim({"--pace", "off"});
    const QString folder = backup();
    ASSERT_FALSE(folder.isEmpty());
    const QByteArray memo = read_all(device_file("S1/MEMO.TXT"));
    struct Damage {
        const char* what;
        std::function<void(const QString&)> apply;
        const char* cause;
    } const damages[] = {
        {"one changed byte", [](const QString& f) { flip_byte(f + "/FM0/PHOTO.DAT"); },
         "the content differs from its record (SHA-256)"},
        {"a missing file", [](const QString& f) { QFile::remove(f + "/FM0/PHOTO.DAT"); },
         "no such file"},
        {"the wrong size",
         [](const QString& f) {
             ASSERT_TRUE(write_all(f + "/FM0/PHOTO.DAT", read_all(f + "/FM0/PHOTO.DAT") + "x"));
         },
         "the file has"},
    };
    int n = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        const QString copy = temp.filePath(QStringLiteral("damaged-%1").arg(n++));
        ASSERT_TRUE(copy_folder(folder, copy));
        damage.apply(copy);
        delete_on_device("S1", "MEMO.TXT");

        const CliResult named = run_cli({"restore", copy, "S1:MEMO.TXT", "--yes"});
        EXPECT_EQ(named.exit_code, 0) << ::testing::PrintToString(named);
        EXPECT_EQ(named.out_text(), QStringLiteral("S1:MEMO.TXT\n"));
        EXPECT_TRUE(wait_for([&] { return read_all(device_file("S1/MEMO.TXT")) == memo; }, 5000));

        const qsizetype sent_before = count_in_sim_log("CFD");
        const CliResult refused =
            run_cli({"restore", copy, "FM0:PHOTO.DAT", "S1:MEMO.TXT", "--yes"});
        EXPECT_EQ(refused.exit_code, 5) << ::testing::PrintToString(refused);
        EXPECT_TRUE(refused.err_text().contains("FM0:PHOTO.DAT: " + QString(damage.cause)))
            << refused.err.toStdString();
        EXPECT_TRUE(refused.err_text().contains("nothing was sent"));
        EXPECT_TRUE(refused.out.isEmpty());
        EXPECT_EQ(count_in_sim_log("CFD"), sent_before) << "not even the whole S1:MEMO.TXT";
    }
}

// A whole restore of a folder with damaged files refuses and names each one and the way out;
// --skip-damaged sends every file that verifies, names what it left out, and ends with 1.
TEST_F(CliRestoreStatesTest, AWholeRestoreRefusesDamageAndSkipDamagedSendsTheRest) {
    start_sim({"--pace", "off"});
    const QString folder = backup();
    ASSERT_FALSE(folder.isEmpty());
    const int whole = rows_whole(read_all(folder + "/manifest.tsv"));
    flip_byte(folder + "/FM0/PHOTO.DAT");
    ASSERT_TRUE(QFile::remove(folder + "/S2/CALC.BAS"));
    const QByteArray memo = read_all(device_file("S1/MEMO.TXT"));
    delete_on_device("S1", "MEMO.TXT");

    const CliResult refused = run_cli({"restore", folder, "--yes"});
    EXPECT_EQ(refused.exit_code, 5) << ::testing::PrintToString(refused);
    const QString why = refused.err_text();
    EXPECT_TRUE(why.contains("nothing was sent")) << why.toStdString();
    EXPECT_TRUE(why.contains("damaged: FM0:PHOTO.DAT: the content differs")) << why.toStdString();
    EXPECT_TRUE(why.contains("damaged: S2:CALC.BAS: no such file")) << why.toStdString();
    EXPECT_TRUE(
        why.contains(QStringLiteral("--skip-damaged to restore the %1 files").arg(whole - 2)))
        << why.toStdString();
    EXPECT_EQ(count_in_sim_log("CFD"), 0);
    EXPECT_FALSE(QFile::exists(device_file("S1/MEMO.TXT")));

    const CliResult skipped = run_cli({"restore", folder, "--skip-damaged", "--yes"});
    EXPECT_EQ(skipped.exit_code, 1) << ::testing::PrintToString(skipped);
    const QStringList restored = lines(skipped.out_text());
    EXPECT_EQ(restored.size(), whole - 2) << skipped.out.toStdString();
    EXPECT_TRUE(restored.contains("S1:MEMO.TXT"));
    EXPECT_FALSE(restored.contains("FM0:PHOTO.DAT"));
    EXPECT_FALSE(restored.contains("S2:CALC.BAS"));
    EXPECT_TRUE(skipped.err_text().contains("left out, damaged: FM0:PHOTO.DAT"))
        << skipped.err.toStdString();
    EXPECT_TRUE(skipped.err_text().contains("left out, damaged: S2:CALC.BAS"));
    EXPECT_EQ(count_in_sim_log("CFD"), whole - 2);
    EXPECT_TRUE(wait_for([&] { return read_all(device_file("S1/MEMO.TXT")) == memo; }, 5000));
}

// A backup whose process was killed mid-run leaves only manifest.tsv.part. Every reader takes its
// record alike; its whole files can be restored by name or, with --unfinished, all at once, and
// the file that was arriving when it died is never sent.
TEST_F(CliRestoreStatesTest, AKilledBackupRestoresTheFilesItReceivedWhole) {
    start_sim({"--pace", "19200"});
    QProcess cli;
    prepare(cli, {"backup", "-o", root});
    cli.start();
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForStarted(5000));
    QString part;
    ASSERT_TRUE(wait_for(
        [&] {
            const QStringList made = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (made.isEmpty())
                return false;
            part = root + "/" + made.constFirst() + "/manifest.tsv.part";
            return rows_whole(read_all(part)) >= 3;
        },
        20000));
    cli.kill();
    ASSERT_TRUE(cli.waitForFinished(5000));
    const QString folder = QFileInfo(part).absolutePath();
    ASSERT_FALSE(QFile::exists(folder + "/manifest.tsv"));
    const QByteArray record = read_all(part);
    const int whole = rows_whole(record);
    ASSERT_GE(whole, 3);
    ASSERT_TRUE(record.contains("\tMEMO.TXT\t")) << record.constData();
    ASSERT_FALSE(record.contains("#end")) << record.constData();

    // The device may still be sending what the killed process asked for: a fresh one.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    QObject::disconnect(&sim, nullptr, nullptr, nullptr);
    sim_log.clear();
    start_sim({"--pace", "off"});

    // backups and verify read the same record.
    const CliResult listed = run_cli({"backups", "-o", root, "--json"});
    ASSERT_EQ(listed.exit_code, 0) << ::testing::PrintToString(listed);
    const QJsonArray backups = QJsonDocument::fromJson(listed.out).array();
    ASSERT_EQ(backups.size(), 1) << listed.out.toStdString();
    EXPECT_EQ(backups[0]["state"].toString(), QStringLiteral("unfinished"));
    EXPECT_EQ(backups[0]["files"].toInt(), whole);
    const CliResult verified = run_cli({"verify", folder});
    EXPECT_EQ(verified.exit_code, 1) << ::testing::PrintToString(verified);
    EXPECT_TRUE(verified.err_text().contains(QStringLiteral("%1 files match").arg(whole)))
        << verified.err.toStdString();

    const QByteArray memo = read_all(device_file("S1/MEMO.TXT"));
    delete_on_device("S1", "MEMO.TXT");
    const CliResult named = run_cli({"restore", folder, "S1:MEMO.TXT", "--yes"});
    EXPECT_EQ(named.exit_code, 0) << ::testing::PrintToString(named);
    EXPECT_TRUE(wait_for([&] { return read_all(device_file("S1/MEMO.TXT")) == memo; }, 5000));

    const qsizetype sent_before = count_in_sim_log("CFD");
    const CliResult refused = run_cli({"restore", folder, "--yes"});
    EXPECT_EQ(refused.exit_code, 1) << ::testing::PrintToString(refused);
    EXPECT_TRUE(refused.err_text().contains(
        QStringLiteral("is an unfinished backup: it holds %1 files whole").arg(whole)))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err_text().contains("--unfinished"));
    EXPECT_EQ(count_in_sim_log("CFD"), sent_before);

    const CliResult all = run_cli({"restore", folder, "--unfinished", "--yes"});
    EXPECT_EQ(all.exit_code, 1) << ::testing::PrintToString(all);
    EXPECT_EQ(lines(all.out_text()).size(), whole) << all.out.toStdString();
    EXPECT_EQ(count_in_sim_log("CFD") - sent_before, whole);
    // The last drive's files were never reached: each is named as never received.
    EXPECT_TRUE(all.err_text().contains("left out, never received whole: FM1:GAME.DAT"))
        << all.err.toStdString();
    // What was arriving when the process died lies only as a part file, and is never sent.
    for (const QString& drive : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& name : QDir(folder + "/" + drive).entryList({"*.part"}, QDir::Files)) {
            const QString device_name = drive + ":" + name.chopped(5);
            EXPECT_FALSE(lines(all.out_text()).contains(device_name)) << device_name.toStdString();
            EXPECT_TRUE(all.err_text().contains("never received whole: " + device_name))
                << all.err.toStdString();
        }
}

// Files a --changed backup shares with an earlier one by hard link are named by verify, and
// damage to one is reported in every backup that links it; a named restore of another file
// from either backup still goes.
TEST_F(CliRestoreStatesTest, VerifyNamesSharedFilesAndTheirDamageInEveryBackup) {
    const QDateTime old(QDate(2024, 1, 2), QTime(3, 4));
    QDirIterator it(device_folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const bool newest = file.fileName().endsWith(QLatin1String("FM0/PHOTO.DAT"));
        ASSERT_TRUE(
            file.setFileTime(newest ? old.addDays(1) : old, QFileDevice::FileModificationTime));
    }
    start_sim({"--pace", "off"});
    const QString first = backup();
    const QString second = backup({"--changed"});
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, second);
    const QString first_name = QFileInfo(first).fileName();
    const QString second_name = QFileInfo(second).fileName();

    const CliResult good = run_cli({"verify", second});
    EXPECT_EQ(good.exit_code, 0) << ::testing::PrintToString(good);
    EXPECT_TRUE(lines(good.out_text()).contains("shared\tS1/MEMO.TXT\talso in " + first_name))
        << good.out.toStdString();
    EXPECT_FALSE(good.out_text().contains("FM0/PHOTO.DAT")) << "fetched again, not shared";
    EXPECT_TRUE(good.err_text().contains(" 0 problems")) << good.err.toStdString();

    flip_byte(second + "/S1/MEMO.TXT");
    for (const auto& [folder, other] :
         {std::pair{first, second_name}, std::pair{second, first_name}}) {
        SCOPED_TRACE(folder.toStdString());
        const CliResult bad = run_cli({"verify", folder});
        EXPECT_EQ(bad.exit_code, 1) << ::testing::PrintToString(bad);
        const QStringList found = lines(bad.out_text());
        const auto changed = std::find_if(found.begin(), found.end(), [](const QString& line) {
            return line.startsWith("changed\tS1/MEMO.TXT\t");
        });
        ASSERT_NE(changed, found.end()) << bad.out.toStdString();
        EXPECT_TRUE(changed->contains(other)) << changed->toStdString();

        delete_on_device("S1", "PROGRAM.BAS");
        const CliResult named = run_cli({"restore", folder, "S1:PROGRAM.BAS", "--yes"});
        EXPECT_EQ(named.exit_code, 0) << ::testing::PrintToString(named);
        EXPECT_TRUE(wait_for([&] { return QFile::exists(device_file("S1/PROGRAM.BAS")); }, 5000));
    }
}

} // namespace
} // namespace korinte::testing
