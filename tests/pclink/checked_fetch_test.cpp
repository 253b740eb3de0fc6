// One device file fetched and checked against its listing: it takes its name only whole and of
// the listed size; otherwise what arrived is kept or removed as its staged file decides.

#include "pclink/checked_fetch.h"

#include "tests/support/fake_device.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

// A device whose fetch can be cut short after some bytes, as a line that goes silent leaves it.
class CuttingDevice : public FakeDevice {
    static DeviceStatus failed(FailureCause cause) {
        DeviceStatus status;
        status.failure.cause = cause;
        return status;
    }

public:
    // Unset lets the fetch run as in FakeDevice. Zero is a cut too: the file is created empty and
    // the fetch still fails.
    std::optional<qsizetype> cut_after;
    DeviceStatus fetch(const QByteArray& drive, const QByteArray& name,
                       const QString& local_path) override {
        if (!cut_after)
            return FakeDevice::fetch(drive, name, local_path);
        // Opening creates or empties the local file before any byte is written, so even a cut at 0
        // leaves an empty file for the staging to deal with.
        QFile out(local_path);
        if (!out.open(QIODevice::WriteOnly))
            return failed(FailureCause::kFileError);
        // The lookup is dereferenced unchecked, so a test must add the file before it fetches with
        // a cut. left() returns the whole contents when the cut lies past their end.
        out.write(file(drive, name)->contents.left(*cut_after));
        return failed(FailureCause::kTimedOut);
    }
};

// The marker keeps an absent file apart from an empty one, which reads as an empty array.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A failed ASSERT returns from this helper only; the calling test is marked failed but runs on.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(CheckedFetch, AFileTakesItsNameOnlyWholeAndOfTheListedSize) {
    using End = CheckedFetch::End;
    using Leftover = StagedFile::Leftover;
    using Staging = StagedFile::Staging;
    const QByteArray contents = "0123456789";
    const struct {
        const char* what;
        // The staging matters when an earlier file holds the name. Cut after 4 bytes, the private
        // folder row expects the leftover removed and the part file row expects 0123 kept under
        // NAME.part; both expect the earlier file untouched. With no earlier file, the private
        // folder's leftover becomes a part file too.
        Staging staging;
        bool earlier;                 // an earlier file of the name
        std::optional<qsizetype> cut; // the fetch stops after this many bytes
        // -1 means the listing gave no size, so the 10 bytes that arrive count as whole.
        qint64 listed_size;           // what the listing says
        bool folder_in_the_way;       // a folder with a file in it holds the name
        End end;
        Leftover leftover;
        QByteArray target; // what lies under the name after
        QByteArray part;   // what lies under NAME.part after
    } cases[] = {
        {"whole",
         Staging::kPrivateFolder,
         false,
         {},
         10,
         false,
         End::kWhole,
         Leftover::kNothing,
         contents,
         "(missing)"},
        {"whole over an earlier file",
         Staging::kPrivateFolder,
         true,
         {},
         10,
         false,
         End::kWhole,
         Leftover::kNothing,
         contents,
         "(missing)"},
        {"whole, no size listed",
         Staging::kPartFile,
         false,
         {},
         -1,
         false,
         End::kWhole,
         Leftover::kNothing,
         contents,
         "(missing)"},
        {"cut short", Staging::kPrivateFolder, false, 4, 10, false, End::kNotFetched,
         Leftover::kKeptAsPart, "(missing)", "0123"},
        {"cut short beside an earlier file", Staging::kPrivateFolder, true, 4, 10, false,
         End::kNotFetched, Leftover::kRemoved, "earlier", "(missing)"},
        {"cut short as a part file beside an earlier file", Staging::kPartFile, true, 4, 10, false,
         End::kNotFetched, Leftover::kKeptAsPart, "earlier", "0123"},
        {"cut short before any byte", Staging::kPartFile, false, 0, 10, false, End::kNotFetched,
         Leftover::kNothing, "(missing)", "(missing)"},
        {"more than listed",
         Staging::kPrivateFolder,
         false,
         {},
         7,
         false,
         End::kSizeDiffers,
         Leftover::kKeptAsPart,
         "(missing)",
         contents},
        {"less than listed",
         Staging::kPartFile,
         true,
         {},
         12,
         false,
         End::kSizeDiffers,
         Leftover::kKeptAsPart,
         "earlier",
         contents},
        {"a folder holds the name",
         Staging::kPartFile,
         false,
         {},
         10,
         true,
         End::kNotPutInPlace,
         Leftover::kKeptAsPart,
         "(missing)",
         contents},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QByteArray name = QByteArray("FILE") + QByteArray::number(n++) + ".DAT";
        CuttingDevice device;
        device.add_file({"S1:", name, contents, QStringLiteral("98-07-01 12:34")});
        device.cut_after = c.cut;
        const QString target = dir.filePath(QString::fromLatin1(name));
        if (c.earlier)
            write(target, "earlier");
        if (c.folder_in_the_way) {
            // A file inside keeps the folder from being removed as an empty one, so the name stays
            // taken when the fetched file is to be put in place.
            ASSERT_TRUE(QDir().mkpath(target));
            write(target + "/inside", "x");
        }
        ListedFile listed;
        listed.device_name = name;
        listed.size = c.listed_size;
        listed.date = QStringLiteral("98-07-01 12:34");
        // Declared outside the block so that the checks run after the StagedFile is destroyed,
        // when whatever its destructor does to the disk has been done.
        CheckedFetch fetched;
        {
            StagedFile staged(target, c.staging);
            ASSERT_TRUE(staged.prepare());
            fetched = fetch_checked(device, "S1:", name, listed, staged, true);
        }

        EXPECT_EQ(fetched.end, c.end);
        EXPECT_EQ(fetched.whole(), c.end == End::kWhole);
        EXPECT_EQ(fetched.leftover.leftover, c.leftover);
        // A cut at 4 expects 0123 and 4 bytes; a cut at 0 expects no bytes, yet still a digest,
        // that of empty input.
        const QByteArray arrived = c.cut ? contents.left(*c.cut) : contents;
        EXPECT_EQ(fetched.arrived, arrived.size());
        ASSERT_TRUE(fetched.digest.has_value())
            << "the digest is of what arrived, whatever the end";
        EXPECT_EQ(fetched.digest->sha256,
                  QCryptographicHash::hash(arrived, QCryptographicHash::Sha256).toHex());
        // Only a fetch that stopped short carries a device failure. A wrong size or a name that
        // cannot be taken leaves the cause at kNone, and only the latter comes with an error text.
        EXPECT_EQ(fetched.failure.cause,
                  c.end == End::kNotFetched ? FailureCause::kTimedOut : FailureCause::kNone);
        EXPECT_EQ(fetched.error.isEmpty(), c.end != End::kNotPutInPlace);
        if (!c.folder_in_the_way) {
            EXPECT_EQ(read(target), c.target);
        }
        EXPECT_EQ(read(target + ".part"), c.part);
        if (c.end == End::kWhole) {
            // The listing's date is the device's wall clock, the file's time in this PC's zone.
            EXPECT_EQ(QFileInfo(target).lastModified(),
                      QDateTime(QDate(1998, 7, 1), QTime(12, 34)));
        }
        // QDir::Hidden is needed because names with a leading dot are hidden on Unix and would be
        // left out of the list; NoDotAndDotDot keeps the folder's own two entries from failing the
        // check.
        for (const QString& entry :
             QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(entry.startsWith('.')) << "left behind: " << entry.toStdString();
    }
}

// Without a digest asked for, nothing is read back, and a fetch the device refuses outright is
// the device's failure with nothing left anywhere.
TEST(CheckedFetch, ARefusedFetchLeavesNothingAndNeedsNoDigest) {
    QTemporaryDir dir;
    FakeDevice device;
    device.add_file({"S1:", "MEMO.TXT", "hello"});
    device.add_fault({FakeDevice::Op::kFetch, "S1:", "MEMO.TXT", FailureCause::kRefused});
    ListedFile listed;
    listed.device_name = "MEMO.TXT";
    // The listed size matches the 5 bytes of hello, so the refusal alone can account for the end.
    listed.size = 5;
    CheckedFetch fetched;
    {
        StagedFile staged(dir.filePath("MEMO.TXT"));
        ASSERT_TRUE(staged.prepare());
        fetched = fetch_checked(device, "S1:", "MEMO.TXT", listed, staged, false);
    }
    EXPECT_EQ(fetched.end, CheckedFetch::End::kNotFetched);
    EXPECT_EQ(fetched.failure.cause, FailureCause::kRefused);
    EXPECT_FALSE(fetched.digest.has_value());
    EXPECT_EQ(fetched.leftover.leftover, StagedFile::Leftover::kNothing);
    // Stricter than the check in the table test: no entry of any name may remain, hidden or not.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    // A refusal is not tried again: the device sees exactly one call.
    EXPECT_EQ(device.calls(), QStringList{"fetch S1:MEMO.TXT"});
}

} // namespace
} // namespace korinte::testing
