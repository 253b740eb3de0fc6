/*
 * Holds the file checks made around a transfer to the error numbers they answer, using real files
 * in a temporary folder. A file to send must be found under an absolute path, and a destination is
 * judged by whether its folder would take a new file, with the disk left as it was. Cases that
 * depend on folder permissions run the check in a child process without root's rights, since root
 * passes over permission bits. They give the folder its write permission back before any skip or
 * result check, so that the temporary folder can be removed.
 */
#include "files/file_error_codes.h"
#include "tests/support/child_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace korinte {
namespace {

// Each test gets a fresh folder, deleted with its contents when the fixture goes, so files of one
// test cannot be seen by another.
class FileErrorCodesTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The file
    // closes on return, so its data has left the buffer before the caller uses the path.
    QString write(const QString& name, const QByteArray& data) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(FileErrorCodesTest, PlatformErrorsMapOntoTheCommandsNumbers) {
    // Several platform errors share a number: a failed open and missing permissions both become
    // kPathAccess, a write error and a fatal error both kDeviceIo.
    const struct {
        QFileDevice::FileError error;
        int code;
    } cases[] = {
        {QFileDevice::NoError, file_error::kNone},
        {QFileDevice::OpenError, file_error::kPathAccess},
        {QFileDevice::PermissionsError, file_error::kPathAccess},
        {QFileDevice::ResourceError, file_error::kDiskFull},
        {QFileDevice::WriteError, file_error::kDeviceIo},
        {QFileDevice::FatalError, file_error::kDeviceIo},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file_error_code(c.error), c.code) << c.error;
}

TEST_F(FileErrorCodesTest, AFileToSendIsFoundWithItsSizeOnlyUnderAnAbsolutePath) {
    const QString path = write("A.BAS", "12345");
    const SendFileCheck found = check_file_to_send(path);
    EXPECT_EQ(found.code, file_error::kNone);
    EXPECT_EQ(found.size, 5);
    EXPECT_EQ(check_file_to_send(dir.filePath("GONE.BAS")).code, file_error::kFileNotFound);
    // A folder exists but is not a file that can be sent, so it is answered like a missing one.
    EXPECT_EQ(check_file_to_send(dir.path()).code, file_error::kFileNotFound);
    // A device listing line or a relative name is never looked up in the current folder.
    for (const QString& bad : {QStringLiteral("GAME     BAS     600"), QStringLiteral("A.BAS"),
                               QString(), QStringLiteral("/tmp/a") + QChar(0) + "b"})
        EXPECT_EQ(check_file_to_send(bad).code, file_error::kBadFileName) << bad.toStdString();
}

TEST_F(FileErrorCodesTest, TheWritabilityCheckLeavesAnExistingFileAsItWas) {
    const QString path = write("MEMO.TXT", "earlier contents");
    // Taken after write() has closed the file. The time would give away a check that rewrote the
    // same bytes, which comparing contents cannot.
    const QDateTime modified = QFileInfo(path).lastModified();
    EXPECT_EQ(check_writable(path), file_error::kNone);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier contents"));
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

TEST_F(FileErrorCodesTest, TheWritabilityCheckLeavesNoFileBehind) {
    EXPECT_EQ(check_writable(dir.filePath("NEW.TXT")), file_error::kNone);
    // Hidden entries are listed too, so a leftover trial file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A link whose target is gone is replaced as a file is, by the rename of a new file over it:
// the check asks the folder, and neither creates the link's target nor touches the link.
TEST_F(FileErrorCodesTest, ALinkToNothingPassesTheCheckAndStaysALinkToNothing) {
    const QString link = dir.filePath("MEMO.TXT");
    // The target's folder does not exist either, so a check that followed the link would fail
    // instead of answering kNone.
    const QString target = dir.filePath("gone/elsewhere.txt");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(check_writable(link), file_error::kNone);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(target));
    // Qt lists a link with a missing target only when System is among the filters. The single
    // expected entry shows that the link remains and nothing was added beside it.
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              QStringList{"MEMO.TXT"});
}

TEST_F(FileErrorCodesTest, AFolderOrAMissingFolderInTheWayIsAPathError) {
    // A folder already has the wanted file name here; in the second case below, the parent folder
    // NO is missing.
    ASSERT_TRUE(QDir(dir.path()).mkdir("TAKEN.TXT"));
    EXPECT_EQ(check_writable(dir.filePath("TAKEN.TXT")), file_error::kPathAccess);
    EXPECT_EQ(check_writable(dir.filePath("NO/SUCH.TXT")), file_error::kPathAccess);
}

// Replacing an earlier file takes a new file in its folder: a folder that takes none fails the
// check, even though the earlier file itself could be written. (Outside root's rights, in a
// child process, so that the folder's permissions hold.)
TEST_F(FileErrorCodesTest, AFolderThatTakesNoNewFileFailsTheCheckBesideAWritableFile) {
    const QString path = write("MEMO.TXT", "earlier");
    // The file itself is writable for everyone, so a refusal can come from the folder alone.
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Without write permission no entry can be added to the folder, while the execute bits still
    // let a path through it be reached. Group and others get the same rights, as the child may no
    // longer run as the folder's owner.
    const auto read_only_folder = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                  QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(path, all));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), read_only_folder));
    // The child's result comes back as a number, either the check's own code or kChildSetupFailed
    // when root's rights could not be given up.
    const int beside_earlier =
        testing::run_in_child(testing::without_root(), [&] { return check_writable(path); });
    const int new_name = testing::run_in_child(
        testing::without_root(), [&] { return check_writable(dir.filePath("NEW.TXT")); });
    // Comes before the skip and the expectations, because the folder's files cannot be deleted
    // while it refuses writing.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), read_only_folder | QFileDevice::WriteOwner));
    if (beside_earlier == testing::kChildSetupFailed)
        GTEST_SKIP() << "this system does not let a child give up root's rights";
    EXPECT_EQ(beside_earlier, file_error::kPathAccess);
    EXPECT_EQ(new_name, file_error::kPathAccess);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier"));
}

// The cause a user is shown for a folder that takes no new file is the system's own.
TEST_F(FileErrorCodesTest, AFolderThatTakesNoNewFileNamesTheSystemsCause) {
    const QString earlier = write("MEMO.TXT", "earlier");
    const auto read_only_folder = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                  QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), read_only_folder));
    // Asking the system for its text keeps the comparison valid in whatever wording it uses for
    // this error.
    const QString permission_denied = QString::fromLocal8Bit(std::strerror(EACCES));
    // The cause's text stays in the child, so the child judges it and returns a number: 0 for the
    // right code and cause, 1 for another code, 2 for the right code with another cause.
    constexpr int kOtherCode = 1;
    constexpr int kOtherCause = 2;
    QList<int> outcomes;
    for (const QString& path : {earlier, dir.filePath("NEW.TXT")})
        outcomes << testing::run_in_child(testing::without_root(), [&] {
            QString cause;
            if (check_writable(path, &cause) != file_error::kPathAccess)
                return kOtherCode;
            return cause.contains(permission_denied) ? 0 : kOtherCause;
        });
    ASSERT_TRUE(QFile::setPermissions(dir.path(), read_only_folder | QFileDevice::WriteOwner));
    if (outcomes.contains(testing::kChildSetupFailed))
        GTEST_SKIP() << "this system does not let a child give up root's rights";
    // The order follows the loop, so a result of 0 then 2 would mean that the new name alone was
    // given a wrong cause.
    EXPECT_EQ(outcomes, (QList<int>{0, 0})) << "beside an earlier file, then a new name";
}

} // namespace
} // namespace korinte
