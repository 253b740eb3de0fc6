// The command line's words for what the backup room reports: the English it prints, and the
// Japanese of its catalogue, which are the texts a Japanese locale has always shown.
#include "cli/backup_words.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>

namespace korinte::cli {
namespace {

// Leaves all other fields at their defaults, so each case sets what its sentence needs and nothing
// else.
FolderFinding finding(FolderFinding::Why why) {
    FolderFinding f;
    f.why = why;
    return f;
}

// The words are a function rather than a finished string because translation happens when the text
// is made: the same case must give English before the catalogue is installed and Japanese after.
struct Case {
    const char* what;
    std::function<QString()> words;
    const char* english;
    const char* japanese;
};

// Built once, at the first call, and shared by both tests. The lambdas build their input afresh on
// each call and no text is kept, so the order in which the tests run does not matter.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a changed file shared by link count only",
         [] {
             FolderFinding f = finding(FolderFinding::Why::SizeDiffers);
             f.size = 87;
             f.recorded_size = 86;
             // With no backup names in the last field, the words fall back to the link count, 3.
             f.shared = SharedFile{QStringLiteral("S1/A.TXT"), 3, {}};
             return finding_detail(f);
         },
         "87 bytes, 86 recorded (shared with other backups: 3 links)",
         "87 バイト、記録では 86 バイト（ほかのバックアップと共有：リンク 3 個）"},
        {"a changed file shared with named backups",
         [] {
             FolderFinding f = finding(FolderFinding::Why::ContentDiffers);
             f.sha256 = "aa";
             f.recorded_sha256 = "bb";
             // Once names are known they replace the count: B1 and B2 are printed and the 3 is
             // not.
             f.shared = SharedFile{QStringLiteral("S1/A.TXT"), 3, {"B1", "B2"}};
             return finding_detail(f);
         },
         "SHA-256 aa, bb recorded (shared with other backups: B1, B2)",
         "SHA-256 aa、記録では bb（ほかのバックアップと共有：B1, B2）"},
        {"a short file",
         [] {
             FolderFinding f = finding(FolderFinding::Why::ShortOf);
             // English gives 5 then 9, Japanese 9 then 5, so the translation must be able to swap
             // the two numbers.
             f.size = 5;
             f.recorded_size = 9;
             return finding_detail(f);
         },
         "5 of 9 bytes", "9 バイトのうち 5 バイト"},
        {"a changed device file",
         [] {
             // The present size and date come first, then the earlier ones: 7 was 6. Swapping the
             // pairs would compile and report the change backwards.
             return change_detail({DeviceChange::Kind::Changed, "S1", "A.TXT", 7,
                                   QStringLiteral("24-01-02 03:04"), 6,
                                   QStringLiteral("24-01-01 03:04")});
         },
         "size 7, was 6; date 24-01-02 03:04, was 24-01-01 03:04",
         "サイズ 7（以前は 6）; 日付 24-01-02 03:04（以前は 24-01-01 03:04）"},
        {"a deleted device file",
         [] {
             // A deleted file has no detail in either language, so a caller must cope with an
             // empty string.
             return change_detail({DeviceChange::Kind::Deleted, "S1", "A.TXT", 0, {}, 0, {}});
         },
         "", ""},
        {"a folder of another root",
         [] {
             return prune_problem_text({PruneProblem::Kind::kNotABackupOf,
                                        QStringLiteral("/b/x"),
                                        QStringLiteral("/a"),
                                        {}});
         },
         "/b/x is not a backup folder of /a", "/b/x は /a のバックアップフォルダではありません"},
        {"a file that would not go",
         [] {
             // The reason is passed through as given, which is why the Japanese text equals the
             // English one.
             return prune_problem_text({PruneProblem::Kind::kNotRemoved,
                                        QStringLiteral("/a/f"),
                                        {},
                                        QStringLiteral("Permission denied")});
         },
         "/a/f: Permission denied", "/a/f: Permission denied"},
        {"a manifest's line in its own terms, in either language",
         [] {
             RecordProblem p;
             p.kind = RecordProblem::Kind::kMalformed;
             p.file_name = QStringLiteral("manifest.tsv");
             p.line.kind = ManifestProblem::Kind::kStrayHashLine;
             p.line.line = 3;
             // The field holds a real tab, and the message shows it as a backslash and a t, so it
             // cannot be taken for a column break in the output. Only the words around the
             // manifest's problem are translated.
             p.line.field = QStringLiteral("#end\tcompleted");
             return unreadable_record_text(p);
         },
         "cannot read manifest.tsv: line 3: \"#end\\tcompleted\" is neither the header nor an end "
         "line",
         "manifest.tsv を読めません：line 3: \"#end\\tcompleted\" is neither the header nor an end "
         "line"},
        {"a listing size against the received size",
         [] {
             DamagedFile d;
             d.cause = DamagedFile::Cause::ListedSizeDiffers;
             // For this cause size is the figure from the listing and recorded_size the one
             // received, so 10 is printed as listed and 8 as received.
             d.size = 10;
             d.recorded_size = 8;
             return damage_text(d);
         },
         "the recorded listing size 10 bytes differs from the received size 8 bytes",
         "記録の一覧の大きさ 10 バイトと受信した大きさ 8 バイトが違います"},
        {"a named file never received",
         [] {
             // With nothing in the second field, the line says the file was not received whole.
             return refused_line({QStringLiteral("S2:NOEXT"), std::nullopt});
         },
         "S2:NOEXT: this backup did not receive this file whole",
         "S2:NOEXT: このバックアップはこのファイルを受信し終えていません"},
        {"a drive's folder the backup cannot make, apart from the port list's folder",
         [] {
             BackupCause c;
             c.kind = BackupCause::Kind::kFolderNotMade;
             // The path alone identifies the folder here; no further reason is set and none is
             // printed.
             c.path = QStringLiteral("/b/S1");
             return backup_stop_text(c);
         },
         "cannot create the folder /b/S1", "フォルダを作れません：/b/S1"},
        {"a file the device side gave no reason for",
         [] {
             BackupCause c;
             c.kind = BackupCause::Kind::kDevice;
             // Only the cause is set, with no message from the device, so the general sentence is
             // used.
             c.failure.cause = FailureCause::kPortFailed;
             return backup_cause_text(c);
         },
         "the device did not send it", "ザウルスが送りませんでした"},
        {"a restore's lines: one not sent, one of another size, the unchecked counted",
         [] {
             // The outcome refers to these files by address instead of holding copies, so they
             // must outlive it; static storage ensures that.
             static const RestoreFile a{
                 QStringLiteral("S1:"), "A.TXT", QStringLiteral("A.TXT"), {}, 4};
             static const RestoreFile b{
                 QStringLiteral("S1:"), "B.TXT", QStringLiteral("B.TXT"), {}, 9};
             RestoreOutcome o;
             o.files = {{&a, RestoredFile::State::NotSent}, {&b, RestoredFile::State::Mismatched}};
             // 7 is the size the listing showed and 9 the size in b, which is what was sent.
             // Without a listed size the words would be those of the next case.
             o.files[1].listed_size = 7;
             // These are indexes into o.files, and the lines follow their order: 1 comes first, so
             // B.TXT is printed before A.TXT.
             o.failures = {1, 0};
             // Files that could not be checked are counted in one closing line and not named.
             o.unchecked = 2;
             return restore_failure_lines(o).join(QLatin1Char('|'));
         },
         "S1:B.TXT: listed with 7 bytes, 9 bytes sent|S1:A.TXT: not sent|2 files sent could not be "
         "checked in a listing",
         "S1:B.TXT: 一覧では 7 バイト、送ったのは 9 バイト|S1:A.TXT: 送っていません|送った 2 "
         "ファイルは一覧で確かめられませんでした"},
        {"a file sent that the listing afterwards does not name",
         [] {
             static const RestoreFile c{
                 QStringLiteral("S2:"), "C.BAS", QStringLiteral("C.BAS"), {}, 5};
             RestoreOutcome o;
             // Mismatched again, but listed_size stays unset: that alone turns the line from a
             // size difference into a file not in the listing.
             o.files = {{&c, RestoredFile::State::Mismatched}};
             o.failures = {0};
             return restore_failure_lines(o).join(QLatin1Char('|'));
         },
         "S2:C.BAS: not in the listing after it was sent", "S2:C.BAS: 送った後の一覧にありません"},
    };
    return all;
}

// Expects the source texts themselves, so no translator may be installed when this runs.
TEST(CliBackupWords, InEnglish) {
    for (const Case& c : cases())
        EXPECT_EQ(c.words(), QString::fromUtf8(c.english)) << c.what;
}

TEST(CliBackupWords, InJapaneseTheCatalogueGivesTheTextsAJapaneseLocaleShows) {
    QTranslator japanese;
    // Loads the catalogue lying beside the built program. If it is missing the test stops here, as
    // otherwise the cases would fail one by one for the same reason.
    ASSERT_TRUE(japanese.load(QFileInfo(QStringLiteral(KORINTE_CLI_PROGRAM)).absolutePath() +
                              QStringLiteral("/korinte-cli_ja.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&japanese));
    for (const Case& c : cases())
        EXPECT_EQ(c.words(), QString::fromUtf8(c.japanese)) << c.what;
    // EXPECT does not leave the test, so this is reached even after a failed case and later tests
    // in the process get English again.
    QCoreApplication::removeTranslator(&japanese);
}

} // namespace
} // namespace korinte::cli
