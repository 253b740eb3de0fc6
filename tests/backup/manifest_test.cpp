/*
 * Pins down the text form of a backup's record: how names and rows are written, which texts the
 * parser takes, and the reason it gives for each refusal. The parser tests are tables of texts
 * built from shared header, row and end constants and run through parse_manifest. Others go
 * through temporary folders, where the writer or the test itself leaves manifest.tsv or
 * manifest.tsv.part for read_manifest or read_backup_record to pick up. The writer tests pass in
 * their own sync function, which lets them watch, or fail, the step between the last line written
 * and the rename.
 */
#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/backup_record.h"
#include "backup/manifest.h"
#include "pclink/device_names.h"
#include "ui/backup_words.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace korinte {
namespace {

// An absent drive's line with the drive field given.
QByteArray absent_drive(const QString& drive) {
    ManifestEntry entry;
    entry.drive = drive;
    entry.state = ManifestEntry::State::Absent;
    // manifest_line gives the row without its line end, so that is added here. The row and the end
    // line are otherwise well formed, so a refusal of this text can only come from the drive
    // field.
    return manifest_line(entry).toUtf8() + "\n#end\tcomplete\n";
}

// The manifest's text column once showed every undecodable byte as the same replacement
// character and passed C1 control characters through.
TEST(ManifestTest, TheNameColumnShowsEveryNameApartAndWithoutControlCharacters) {
    // In CP932 0x81 opens a two-byte character, but the dot after it cannot close one, so the byte
    // is shown as \x81. A name that really holds a backslash followed by x81 gets its backslash
    // written as \x5c, or it would look the same as the first row. In the last row 0x5c is the
    // second byte of 予, so it belongs to a character and is not escaped.
    const struct {
        QByteArray device_name;
        const char* shown;
    } cases[] = {
        {"\x81.TXT", "\\x81.TXT"},
        {"\x82.TXT", "\\x82.TXT"},
        {"\x80\x9b.TXT", "\\x80\\x9b.TXT"},
        {"\\x81.TXT", "\\x5cx81.TXT"},
        {"\x97\x5c\x92\xe8.TXT", "予定.TXT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manifest_name(c.device_name), QString::fromUtf8(c.shown))
            << c.device_name.toHex().toStdString();
        // The manifest's column and the name printed elsewhere must agree, so that a user can find
        // a file of the manifest under the name shown to him.
        EXPECT_EQ(manifest_name(c.device_name), printable_device_name(c.device_name));
    }
}

// The drive field names a folder inside the backup, so nothing is trimmed or repaired: a blank, a
// colon, a carriage return or a path in it refuses the whole manifest, as does an empty field.
TEST(ManifestTest, ADriveFieldIsTheFoldersNameExactly) {
    const struct {
        const char* drive;
        bool read;
    } cases[] = {
        {"S1", true},   {"FM0", true},   {"S1\r", false}, {" S1", false},
        {"S1:", false}, {"../x", false}, {"", false},
    };
    for (const auto& c : cases) {
        const std::optional<Manifest> manifest = parse_manifest(absent_drive(c.drive));
        EXPECT_EQ(manifest.has_value(), c.read) << c.drive;
        // An entry is looked at only where one is expected; a text wrongly accepted has already
        // failed the check above.
        if (manifest && c.read) {
            ASSERT_EQ(manifest->entries.size(), 1) << c.drive;
            EXPECT_EQ(manifest->entries[0].drive, QString::fromLatin1(c.drive));
        }
    }
}

// The older form of the header, with eight columns. The form with a ninth column for a note is
// kNewHeader.
const QByteArray kHeader =
    "#drive\tname_hex\tname\tlisted_size\tlisted_date\treceived_size\tsha256\tstate\n";
// One whole row of eight fields. The second field is the name's bytes in lower-case hex,
// 4d454d4f2e545854 for MEMO.TXT. Tests take off the line end with chopped(1) to add fields to the
// same row.
const QByteArray kRow = "S1\t4d454d4f2e545854\tMEMO.TXT\t7\t24-01-02 03:04\t7\t"
                        "cd2eca3535741f27a8ae40c31b0c41d4057a7a7b912b33b9aed86485d1c84676\tok\n";
const QByteArray kEnd = "#end\tcomplete\n";

// A refusal names the line, counted from 1 with the header included, and quotes or counts what was
// wrong there, so a user can find the place in the file.
TEST(ManifestTest, RefusesWhatTheWriterNeverWritesAndSaysWhere) {
    // The eight-column header fixes the row length: kRow without its line end plus "\tmore" makes
    // 9 fields, and a single trailing tab does too, since the empty text after it is a field. The
    // absent row has six tabs, hence 7 fields. After the end line even a line holding one blank is
    // refused, while wholly empty lines are accepted in ReadsTheEndAsWritten. The hex name must
    // have an even number of lower-case digits: the cut one has 15.
    const struct {
        const char* what;
        QByteArray text;
        const char* why; // the start of the reason given
    } cases[] = {
        {"an extra field", kHeader + kRow.chopped(1) + "\tmore\n" + kEnd,
         "line 2: 9 fields instead of 8"},
        {"a trailing tab", kHeader + kRow.chopped(1) + "\t\n" + kEnd,
         "line 2: 9 fields instead of 8"},
        {"a missing field", kHeader + "S2\t\t\t\t\t\tabsent\n" + kEnd,
         "line 2: 7 fields instead of 8"},
        {"a header with an extra field", kHeader.chopped(1) + "\tmore\n" + kRow + kEnd,
         "line 1: \"#drive\\tname_hex"},
        {"a row after the end", kHeader + kEnd + kRow, "line 3: after the end line"},
        {"a second end line", kHeader + kRow + kEnd + "#end\tunfinished\n",
         "line 4: after the end line"},
        {"a note after the end", kHeader + kRow + kEnd + "# note\n", "line 4: after the end line"},
        {"a blank after the end", kHeader + kRow + kEnd + " \n", "line 4: after the end line"},
        {"an end with a space", kHeader + kRow + "#end complete\n",
         "line 3: \"#end complete\" is neither the header nor an end line"},
        {"an end completed", kHeader + kRow + "#end\tcompleted\n",
         "line 3: \"#end\\tcompleted\" is neither"},
        {"an end with a space, completed", kHeader + kRow + "#end completed\n",
         "line 3: \"#end completed\" is neither"},
        {"an end with an extra field", kHeader + kRow + "#end\tcomplete\tyes\n",
         "line 3: \"#end\\tcomplete\\tyes\" is neither"},
        {"an end without its state", kHeader + kRow + "#end\n", "line 3: \"#end\" is neither"},
        {"an end in capitals", kHeader + kRow + "#END\tcomplete\n",
         "line 3: \"#END\\tcomplete\" is neither"},
        {"another line starting with #", kHeader + "# note\n" + kRow + kEnd,
         "line 2: \"# note\" is neither"},
        // The name's bytes are what the backup sends back: a field that is no whole hex bytes
        // names nothing the device listed.
        {"a name field that is the name itself",
         kHeader + QByteArray(kRow).replace("4d454d4f2e545854", "MEMO.TXT") + kEnd,
         "line 2: name bytes \"MEMO.TXT\""},
        {"a name field cut in a byte",
         kHeader + QByteArray(kRow).replace("4d454d4f2e545854", "4d454d4f2e54585") + kEnd,
         "line 2: name bytes \"4d454d4f2e54585\""},
        {"a name field in capitals",
         kHeader + QByteArray(kRow).replace("4d454d4f2e545854", "4D454D4F2E545854") + kEnd,
         "line 2: name bytes \"4D454D4F2E545854\""},
    };
    for (const auto& c : cases) {
        ManifestProblem problem;
        EXPECT_FALSE(parse_manifest(c.text, &problem).has_value()) << c.what;
        const QString why = manifest_problem_text(problem);
        // The table holds just the beginning of the reason, so the wording after it can change
        // without touching these cases.
        EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.why)))
            << c.what << ": " << why.toStdString();
    }
}

// The end line alone decides whether a backup counts as complete. A text that stops after a whole
// row is still read, as not complete, so that its rows are not lost. Header, CR LF line ends and
// empty lines make no difference to what is read.
TEST(ManifestTest, ReadsTheEndAsWritten) {
    const struct {
        const char* what;
        QByteArray text;
        bool complete;
    } cases[] = {
        {"complete", kHeader + kRow + kEnd, true},
        {"unfinished", kHeader + kRow + "#end\tunfinished\n", false},
        {"cut short before its end", kHeader + kRow, false},
        {"without the header", kRow + kEnd, true},
        {"CR LF line ends", QByteArray(kHeader + kRow + kEnd).replace("\n", "\r\n"), true},
        {"blank lines around the rows", "\n" + kHeader + "\n" + kRow + "\n" + kEnd + "\n\n", true},
    };
    for (const auto& c : cases) {
        ManifestProblem why;
        const std::optional<Manifest> manifest = parse_manifest(c.text, &why);
        ASSERT_TRUE(manifest.has_value())
            << c.what << ": " << manifest_problem_text(why).toStdString();
        EXPECT_EQ(manifest->complete, c.complete) << c.what;
        ASSERT_EQ(manifest->entries.size(), 1) << c.what;
        // The name comes from the hex column; with CR LF line ends the carriage return must not
        // end up in any field.
        EXPECT_EQ(manifest->entries[0].device_name, QByteArray("MEMO.TXT")) << c.what;
    }
}

// Builds a row as a run would record it: received whole, cut off on the way, or no drive at all.
// Sizes and date are left at the defaults of ManifestEntry for an absent drive, where nothing was
// listed.
ManifestEntry entry(const QString& drive, const QByteArray& name, ManifestEntry::State state) {
    ManifestEntry e;
    e.drive = drive;
    e.device_name = name;
    e.name = QString::fromLatin1(name);
    e.state = state;
    if (state != ManifestEntry::State::Absent) {
        e.listed_size = 1000;
        e.listed_date = QStringLiteral("24-01-02 03:04");
        // A failed file stopped at 600 of its 1000 bytes, so the listed and received sizes differ
        // and must be read back each into its own field.
        e.received_size = state == ManifestEntry::State::Ok ? 1000 : 600;
    }
    // Only a file received whole has a hash. 64 hex digits are the length of a SHA-256; the digits
    // themselves are not checked against any data here.
    if (state == ManifestEntry::State::Ok)
        e.sha256 = QByteArray(64, 'a');
    return e;
}

TEST(ManifestTest, ReadsBackWhatTheWriterWrote) {
    // The tab in the second name is the hard case: written as it is into the name column it would
    // split the row into one field too many.
    const QList<ManifestEntry> entries = {
        entry(QStringLiteral("S1"), "MEMO.TXT", ManifestEntry::State::Ok),
        entry(QStringLiteral("S1"), "A\tB.DAT", ManifestEntry::State::Failed),
        entry(QStringLiteral("S2"), {}, ManifestEntry::State::Absent),
    };
    for (const bool complete : {true, false}) {
        // Each pass has a folder of its own, removed at the end of the pass, so the second
        // manifest cannot be mistaken for the first.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ManifestWriter writer(folder.path());
        ASSERT_TRUE(writer.open()) << writer.error_string().toStdString();
        for (const ManifestEntry& e : entries)
            ASSERT_TRUE(writer.add(e)) << writer.error_string().toStdString();
        ASSERT_TRUE(writer.finish(complete)) << writer.error_string().toStdString();

        ManifestProblem why;
        // Reading under the finished name also shows that finish put the manifest in place, for an
        // unfinished backup as well as for a complete one.
        const std::optional<Manifest> manifest =
            read_manifest(QDir(folder.path()).filePath(QLatin1String(kManifestName)), &why);
        ASSERT_TRUE(manifest.has_value()) << manifest_problem_text(why).toStdString();
        EXPECT_EQ(manifest->complete, complete);
        ASSERT_EQ(manifest->entries.size(), entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const ManifestEntry& read = manifest->entries[i];
            const ManifestEntry& written = entries[i];
            EXPECT_EQ(read.drive, written.drive) << i;
            EXPECT_EQ(read.device_name, written.device_name) << i;
            // An absent drive has no listed size, which is read back as -1 and so is kept apart
            // from a file listed with 0 bytes.
            EXPECT_EQ(read.listed_size,
                      written.state == ManifestEntry::State::Absent ? -1 : written.listed_size)
                << i;
            EXPECT_EQ(read.listed_date, written.listed_date) << i;
            EXPECT_EQ(read.received_size, written.received_size) << i;
            EXPECT_EQ(read.sha256, written.sha256) << i;
            EXPECT_EQ(read.state, written.state) << i;
        }
        // The name column shows the tab as a blank; the hex column keeps the device's bytes.
        EXPECT_EQ(manifest->entries[1].name, QStringLiteral("A B.DAT"));
    }
}

// The newer form, with a ninth column. Its rows carry the ninth field even where the note is
// empty.
const QByteArray kNewHeader =
    "#drive\tname_hex\tname\tlisted_size\tlisted_date\treceived_size\tsha256\tstate\tnote\n";

// A run stopped while it wrote a line leaves that line without its line end in
// manifest.tsv.part; the record is read as far as the lines before it. manifest.tsv, which only
// a run's end puts in place, is read as it is.
TEST(ManifestTest, TheRecordOfARunThatNeverEndedLeavesOutALastLineCutShort) {
    // A row of the newer form whose note names an earlier backup. Its last 8 characters are
    // "030405Z" and the line end, so the case that drops them leaves a note ending in the middle
    // of the backup's name.
    const QByteArray from_row = kRow.chopped(1) + "\tfrom=2024-01-02_030405Z\n";
    // The fields before the hash take 48 characters of kRow, so left(70) stops 22 digits into the
    // hash. A last row that lacks nothing but its line end is left out too, since nothing shows
    // that it was written to its end. The leniency is for the last line of the part file alone: a
    // broken row that has its line end refuses the record, and so does a cut row in manifest.tsv.
    const struct {
        const char* what;
        const char* file;
        QByteArray text;
        qsizetype rows; // -1: refused
        bool complete;
    } cases[] = {
        {"a row cut inside its SHA-256", "manifest.tsv.part", kHeader + kRow + kRow.left(70), 1,
         false},
        {"a row cut inside its note", "manifest.tsv.part",
         kNewHeader + from_row + from_row.left(from_row.size() - 8), 1, false},
        {"a row cut just before its line end", "manifest.tsv.part",
         kHeader + kRow + kRow.chopped(1), 1, false},
        {"every row whole", "manifest.tsv.part", kHeader + kRow + kRow, 2, false},
        {"a broken row before a whole one", "manifest.tsv.part",
         kHeader + kRow.left(70) + "\n" + kRow, -1, false},
        {"manifest.tsv is read as it is", kManifestName, kHeader + kRow + kRow.left(70), -1, false},
        {"an ended manifest.tsv", kManifestName, kHeader + kRow + kEnd.chopped(1), 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile file(folder.filePath(QLatin1String(c.file)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.text), c.text.size());
        // Closing hands the buffered text to the system; before that the reader below could find
        // the file empty or short.
        file.close();
        const BackupRecord record = read_backup_record(folder.path());
        // Which file the record came from is told for a refused record too, so this is checked
        // before the refused cases leave the loop.
        EXPECT_EQ(record.unended, QLatin1String(c.file) == QLatin1String("manifest.tsv.part"));
        if (c.rows < 0) {
            EXPECT_FALSE(record.manifest.has_value());
            // A refused record must still have a reason that can be shown.
            EXPECT_FALSE(record_problem_text(record.problem).isEmpty());
            continue;
        }
        ASSERT_TRUE(record.manifest.has_value())
            << record_problem_text(record.problem).toStdString();
        EXPECT_EQ(record.manifest->entries.size(), c.rows);
        EXPECT_EQ(record.manifest->complete, c.complete);
    }
}

// Every reader takes the same record: manifest.tsv when there is one, else the part file of a
// run that never ended; neither when it is a link.
TEST(ManifestTest, TheRecordIsTheManifestOrElseThePartFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file closes when the lambda returns, so the text is on its way out of the buffer before
    // the next read.
    const auto write = [&](const char* name, const QByteArray& text) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    BackupRecord none = read_backup_record(folder.path());
    EXPECT_FALSE(none.manifest.has_value());
    EXPECT_FALSE(none.present);
    // With neither record, the one missing is the finished backup's.
    EXPECT_FALSE(none.unended);
    EXPECT_EQ(none.problem.kind, RecordProblem::Kind::kMissing);
    EXPECT_EQ(none.problem.file_name, QLatin1String(kManifestName));
    // The part file gets two rows and manifest.tsv, written later, gets one. The number of entries
    // thus tells which of the two was read while both are there.
    write("manifest.tsv.part", kHeader + kRow + kRow);
    const BackupRecord unended = read_backup_record(folder.path());
    ASSERT_TRUE(unended.manifest.has_value());
    EXPECT_TRUE(unended.unended);
    EXPECT_EQ(unended.manifest->entries.size(), 2);
    write(kManifestName, kHeader + kRow + "#end\tunfinished\n");
    const BackupRecord ended = read_backup_record(folder.path());
    ASSERT_TRUE(ended.manifest.has_value());
    EXPECT_FALSE(ended.unended);
    EXPECT_EQ(ended.manifest->entries.size(), 1);
    // Both files have to go first: manifest.tsv would be taken before the part file, and a link
    // cannot be made under a name in use.
    QFile::remove(folder.filePath(QLatin1String(kManifestName)));
    QFile::remove(folder.filePath(QLatin1String("manifest.tsv.part")));
    // The link's target does not exist. The record still counts as present, which keeps a link
    // apart from a folder that has no record.
    ASSERT_TRUE(QFile::link(folder.filePath("elsewhere.tsv"),
                            folder.filePath(QLatin1String("manifest.tsv.part"))));
    const BackupRecord linked = read_backup_record(folder.path());
    EXPECT_FALSE(linked.manifest.has_value());
    EXPECT_TRUE(linked.present);
}

TEST(ManifestTest, TheNoteColumnNamesAnEarlierBackupOrAKeptPart) {
    const QByteArray ok = kRow.chopped(1);
    // Three of 7 bytes arrived and the hash field is empty, as the two tabs before "failed" show.
    // A kept part is allowed for such a row only.
    const QByteArray failed = "S1\t4d454d4f2e545854\tMEMO.TXT\t7\t24-01-02 03:04\t3\t\tfailed";
    // from= takes the bare name of a backup folder and belongs to a file received whole; part=
    // must be the row's own name with .part added and belongs to a failed one. With a header, its
    // columns fix the number of fields. Without one the first row does: 9 fields are read as the
    // newer form, but an 8-field row after it is refused.
    const struct {
        const char* what;
        QByteArray text;
        bool read;
        const char* from;
        const char* part;
    } cases[] = {
        {"no note", kNewHeader + ok + "\t\n" + kEnd, true, "", ""},
        {"from an earlier backup", kNewHeader + ok + "\tfrom=2026-12-20_030000\n" + kEnd, true,
         "2026-12-20_030000", ""},
        {"from a second backup of that second",
         kNewHeader + ok + "\tfrom=2026-12-20_030000_2\n" + kEnd, true, "2026-12-20_030000_2", ""},
        {"a kept part", kNewHeader + failed + "\tpart=MEMO.TXT.part\n" + kEnd, true, "",
         "MEMO.TXT.part"},
        {"the old form without the column", kHeader + kRow + kEnd, true, "", ""},
        {"without a header, the new form", ok + "\tfrom=2026-12-20_030000\n" + kEnd, true,
         "2026-12-20_030000", ""},
        {"from a path", kNewHeader + ok + "\tfrom=../2026-12-20_030000\n" + kEnd, false, "", ""},
        {"a part of another file", kNewHeader + failed + "\tpart=OTHER.TXT.part\n" + kEnd, false,
         "", ""},
        {"a part outside the folder", kNewHeader + failed + "\tpart=../MEMO.TXT.part\n" + kEnd,
         false, "", ""},
        {"a part of a file received whole", kNewHeader + ok + "\tpart=MEMO.TXT.part\n" + kEnd,
         false, "", ""},
        {"a failed file taken from a backup",
         kNewHeader + failed + "\tfrom=2026-12-20_030000\n" + kEnd, false, "", ""},
        {"an unknown note", kNewHeader + ok + "\tlinked\n" + kEnd, false, "", ""},
        {"a field beyond the note", kNewHeader + ok + "\t\tmore\n" + kEnd, false, "", ""},
        {"the old header with a note", kHeader + ok + "\t\n" + kEnd, false, "", ""},
        {"the forms mixed", ok + "\t\n" + kRow + kEnd, false, "", ""},
    };
    for (const auto& c : cases) {
        ManifestProblem why;
        const std::optional<Manifest> m = parse_manifest(c.text, &why);
        ASSERT_EQ(m.has_value(), c.read)
            << c.what << ": " << manifest_problem_text(why).toStdString();
        if (!m)
            continue;
        ASSERT_EQ(m->entries.size(), 1) << c.what;
        EXPECT_EQ(m->entries[0].from_backup, QString::fromLatin1(c.from)) << c.what;
        EXPECT_EQ(m->entries[0].part_name, QString::fromLatin1(c.part)) << c.what;
        // The row is written out and parsed alone. That works because the header may be missing
        // and a text without an end line is read as not complete.
        const std::optional<Manifest> again = parse_manifest(manifest_line(m->entries[0]).toUtf8());
        ASSERT_TRUE(again.has_value()) << c.what;
        EXPECT_EQ(again->entries[0].from_backup, m->entries[0].from_backup) << c.what;
        EXPECT_EQ(again->entries[0].part_name, m->entries[0].part_name) << c.what;
    }
}

} // namespace
} // namespace korinte

namespace korinte {
namespace {

// The record reaches the disk before the rename makes it the manifest: a crash just after the
// rename must never leave an empty manifest.tsv where a whole one was written.
TEST(ManifestWriterTest, TheRecordIsOnTheDiskBeforeItBecomesTheManifest) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const BackupLayout layout(folder.path());
    // Filled in by the sync function below, which runs inside finish, and checked once finish has
    // returned.
    int syncs = 0;
    bool manifest_at_sync = true;
    QByteArray part_at_sync;
    ManifestWriter writer(folder.path(), [&](QFileDevice& file) {
        ++syncs;
        // The real sync still takes place, and its result decides whether finish goes on to the
        // rename.
        const bool ok = sync_to_disk(file);
        manifest_at_sync = QFileInfo::exists(layout.manifest());
        QFile part(layout.manifest_part());
        // The part file is read through a second handle, so only what the writer has already
        // passed to the system is seen. An end line still held in the writer's buffer would be
        // missing here.
        part_at_sync = part.open(QIODevice::ReadOnly) ? part.readAll() : QByteArray();
        return ok;
    });
    ASSERT_TRUE(writer.open());
    ManifestEntry absent;
    absent.drive = QStringLiteral("S2");
    absent.state = ManifestEntry::State::Absent;
    ASSERT_TRUE(writer.add(absent));
    ASSERT_TRUE(writer.finish(true)) << writer.error_string().toStdString();
    // One sync serves the whole record: adding a row does not sync.
    EXPECT_EQ(syncs, 1);
    EXPECT_FALSE(manifest_at_sync) << "renamed before the sync";
    EXPECT_TRUE(part_at_sync.endsWith("#end\tcomplete\n")) << part_at_sync.toStdString();
    const std::optional<Manifest> manifest = read_manifest(layout.manifest());
    ASSERT_TRUE(manifest.has_value());
    EXPECT_TRUE(manifest->complete);
}

TEST(ManifestWriterTest, ARecordTheDiskDidNotTakeNeverBecomesTheManifest) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const BackupLayout layout(folder.path());
    ManifestWriter writer(folder.path(), [](QFileDevice&) {
        // The sync function reports failure by its result and the cause in errno, as a system call
        // does. The writer has to take the cause before another call can change errno.
        errno = EIO;
        return false;
    });
    ASSERT_TRUE(writer.open());
    EXPECT_FALSE(writer.finish(true));
    EXPECT_EQ(writer.error_string(), QString::fromLocal8Bit(std::strerror(EIO)));
    EXPECT_FALSE(QFileInfo::exists(layout.manifest()));
    // The part file stays, so read_backup_record can still read the rows as those of a run that
    // never ended.
    EXPECT_TRUE(QFileInfo::exists(layout.manifest_part())) << "the record of what was done went";
}

} // namespace
} // namespace korinte
