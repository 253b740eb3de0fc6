// One language a run: the causes the shared logic reports reach korinte-cli in the run's
// language, English unless the locale is Japanese, and nothing of the other language with them.
#include "tests/cli/cli_process_fixture.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QThread>

#include <utility>
#include <vector>

namespace korinte::testing {
namespace {

// Each value selects a branch of run_fault, which sets the situation up and runs korinte-cli once.
// kReceive is the one run that succeeds. A new value needs a case there and a row in kFaults.
enum class Fault {
    kRestoreWithoutManifest,
    kRestoreOfAChangedFile,
    kReceiveIntoNoFolder,
    kReceive
};

// The two texts are looked up as parts of the output, not as whole lines, so a row can leave out a
// path that changes from run to run.
struct FaultCase {
    const char* name;
    Fault fault;
    int exit_code;
    const char* english;  // the cause as an English run says it
    const char* japanese; // and as a Japanese run says it
};

// The table is read twice: language_cases crosses it with the locales, and each Japanese run
// checks that no English text of any row turns up. An English text must therefore hold real
// English wording; a bare file name would also occur in Japanese output.
const FaultCase kFaults[] = {
    {"RestoreWithoutManifest", Fault::kRestoreWithoutManifest, 5, "cannot read manifest.tsv",
     "manifest.tsv を読めません"},
    {"RestoreOfAChangedFile", Fault::kRestoreOfAChangedFile, 5,
     "S1:MEMO.TXT: the content differs from its record (SHA-256)",
     "S1:MEMO.TXT：内容が記録（SHA-256）と違います"},
    {"ReceiveIntoNoFolder", Fault::kReceiveIntoNoFolder, 5, "got.txt: cannot write",
     "に書き込めません"},
    {"Receive", Fault::kReceive, 0, "the transfer ended normally", "転送は正常に終了しました"},
};

struct LanguageCase {
    FaultCase fault;
    const char* locale;
    bool japanese;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LanguageCase.
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.fault.name << " in " << c.locale;
}

bool has_japanese(const QString& text) {
    // The first range takes in kana, ideographs and their punctuation, the second the full-width
    // forms, so even a lone "：" (U+FF1A) in an English run is caught.
    static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return text.contains(cjk);
}

// The parameter comes from WithParamInterface because CliProcessTest already brings the GoogleTest
// base class; TestWithParam would add a second one.
class CliLanguageTest : public CliProcessTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    // A backup folder whose manifest records S1:MEMO.TXT with content other than the file's.
    QString changed_backup() {
        const QString folder = temp.filePath("backup");
        const QByteArray recorded = "the content the backup saw";
        const QByteArray now = "and what the file holds now";
        EXPECT_TRUE(QDir().mkpath(folder + "/S1"));
        EXPECT_TRUE(write_all(folder + "/S1/MEMO.TXT", now));
        const QByteArray sha =
            QCryptographicHash::hash(recorded, QCryptographicHash::Sha256).toHex();
        // The size is that of the file as it is now, 27 bytes, not the 26 of the recorded content.
        // The sizes then agree and only the hash differs, which is the cause this case expects.
        const QByteArray size = QByteArray::number(now.size());
        EXPECT_TRUE(write_all(
            folder + "/manifest.tsv",
            "#drive\tname_hex\tname\tlisted_size\tlisted_date\treceived_size\tsha256\tstate\n"
            "S1\t" +
                QByteArray("MEMO.TXT").toHex() + "\tMEMO.TXT\t" + size + "\t97-06-01 10:00\t" +
                size + "\t" + sha + "\tok\n#end\tcomplete\n"));
        return folder;
    }

    // receive-data to path, with the device's user sending its text once the steps are shown.
    CliResult receive(const QString& path, const QString& locale) {
        EXPECT_TRUE(write_all(temp.filePath("device-data.txt"), "1997/06/01 10:00 meeting\r\n"));
        start_sim({"--pace", "off", "--data", temp.filePath("device-data.txt")});
        QProcess cli;
        prepare(cli, {"--speed", "19200", "receive-data", "-o", path}, locale);
        QByteArray err;
        // This takes stderr away from the process as it arrives, so finish returns only what is
        // left of it.
        QObject::connect(&cli, &QProcess::readyReadStandardError,
                         [&] { err += cli.readAllStandardError(); });
        cli.start();
        cli.closeWriteChannel();
        EXPECT_TRUE(cli.waitForStarted(5000));
        // The last step, where the window names its start button, is shown.
        EXPECT_TRUE(wait_for([&] { return err.contains("５．") || err.contains("\n5. "); }, 10000))
            << err.toStdString();
        // The printed step does not prove that the command has moved on from it, so it gets a
        // moment before the device sends.
        QThread::msleep(300);
        tell_sim("send-text");
        CliResult r = finish(cli);
        // What the handler took came first, so it goes in front of the rest.
        r.err = err + r.err;
        return r;
    }

    // The restore cases start no sim: both are refused on the state of the folder alone.
    CliResult run_fault(const LanguageCase& c) {
        const QString locale = QString::fromLatin1(c.locale);
        switch (c.fault.fault) {
        case Fault::kRestoreWithoutManifest: {
            const QString folder = temp.filePath("empty-backup");
            // The folder has to exist, so that the missing manifest is the cause and not a missing
            // folder.
            EXPECT_TRUE(QDir().mkpath(folder));
            return run_cli({"restore", folder, "--yes"}, locale);
        }
        case Fault::kRestoreOfAChangedFile:
            return run_cli({"restore", changed_backup(), "--yes"}, locale);
        case Fault::kReceiveIntoNoFolder:
            // Refused before the wizard starts: the target is checked first.
            start_sim({"--pace", "off"});
            return run_cli(
                {"--speed", "19200", "receive-data", "-o", temp.filePath("no-such-folder/got.txt")},
                locale);
        case Fault::kReceive:
            return receive(temp.filePath("got.txt"), locale);
        }
        // Only a value with no case gets here; the empty result has exit code -1, which no row
        // expects.
        return {};
    }
};

TEST_P(CliLanguageTest, TheCauseIsInTheRunsLanguageAndNothingElseIs) {
    const LanguageCase& c = GetParam();
    const CliResult r = run_fault(c);
    // Both streams are joined because the language rule covers everything the run prints, not just
    // the cause.
    const QString said = r.err_text() + r.out_text();
    EXPECT_EQ(r.exit_code, c.fault.exit_code) << ::testing::PrintToString(r);
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.japanese ? c.fault.japanese : c.fault.english)))
        << said.toStdString();
    // A Japanese run rightly prints Latin letters, as in S1:MEMO.TXT or SHA-256, so it is searched
    // for known English texts. An English run can be barred from the whole script.
    if (c.japanese) {
        for (const FaultCase& other : kFaults)
            EXPECT_FALSE(said.contains(QString::fromUtf8(other.english))) << said.toStdString();
        // The device's steps, too, and the terminal's own in place of the window's button.
        if (c.fault.fault == Fault::kReceive) {
            EXPECT_FALSE(said.contains(QStringLiteral("(G)"))) << said.toStdString();
            EXPECT_TRUE(
                said.contains(QStringLiteral("４．送信選択で送信したい範囲にタッチして下さい。")))
                << said.toStdString();
        }
    } else {
        EXPECT_FALSE(has_japanese(said)) << said.toStdString();
        // Finding no Japanese would also hold if the steps were not printed at all, so one of them
        // is required in English.
        if (c.fault.fault == Fault::kReceive) {
            EXPECT_TRUE(
                said.contains(QStringLiteral("4. Under send selection, touch the range to send.")))
                << said.toStdString();
        }
    }
}

// Four rows in three locales make twelve cases.
std::vector<LanguageCase> language_cases() {
    std::vector<LanguageCase> cases;
    for (const FaultCase& fault : kFaults)
        for (const auto& [locale, japanese] :
             {std::pair{"C.UTF-8", false}, std::pair{"en_US.UTF-8", false},
              std::pair{"ja_JP.UTF-8", true}})
            cases.push_back({fault, locale, japanese});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, CliLanguageTest, ::testing::ValuesIn(language_cases()),
                         [](const ::testing::TestParamInfo<LanguageCase>& param_info) {
                             QString locale = QString::fromLatin1(param_info.param.locale);
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique. "ja_JP.UTF-8" becomes "jaJPUTF",
                             // giving "Receive_jaJPUTF"; two locales differing only in digits or
                             // punctuation would clash.
                             locale.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
                             return std::string(param_info.param.fault.name) + "_" +
                                    locale.toStdString();
                         });

} // namespace
} // namespace korinte::testing
