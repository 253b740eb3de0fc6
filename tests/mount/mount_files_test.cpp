// The device's files through a real mount: listing, reading, writing, deleting, the names the
// device cannot hold and what the folder refuses.
#include "tests/mount/mount_process_fixture.h"

#include <QDateTime>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <sys/statvfs.h>
#include <sys/xattr.h>

namespace korinte::testing {
namespace {

// Works a real mount through system calls and Qt's file classes, and checks the outcome on the
// other side, in the folder the simulated device keeps its files in. in_mount gives a path as a
// user sees it and device_file the same file as the device holds it, so a test can write through
// one and compare with the other. The fixtures start the simulator before the mount that talks to
// it, and the simulator's log shows which transfers a step really used.
QStringList names_in(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

class MountFilesTest : public MountProcessTest {
protected:
    void SetUp() override {
        MountProcessTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked about here before anything is started.
        if (IsSkipped() || HasFatalFailure())
            return;
        start_sim();
        start_mount();
    }
};

TEST_F(MountFilesTest, ShowsTheDrivesAsFoldersAndTheirFilesWithListedSizesAndDates) {
    EXPECT_EQ(names_in(mount_point), (QStringList{"FM0", "FM1", "S1", "S2"}));
    EXPECT_EQ(names_in(in_mount("S1")),
              (QStringList{"MEMO.TXT", "PROGRAM.BAS", QStringLiteral("予定表.TXT")}));

    const QFileInfo shown(in_mount(QStringLiteral("S1/予定表.TXT")));
    const QFileInfo original(device_file(QStringLiteral("S1/予定表.TXT")));
    EXPECT_TRUE(shown.isFile());
    EXPECT_EQ(shown.size(), original.size());
    // The listing gives the minute the device's clock wrote.
    const QDateTime minute = original.lastModified();
    // Takes the seconds off the original's time: a file changed at 10:15:42 is expected to show
    // 10:15:00.
    EXPECT_EQ(shown.lastModified().toSecsSinceEpoch(),
              minute.toSecsSinceEpoch() - minute.time().second());
    EXPECT_TRUE(QFileInfo(in_mount("S1")).isDir());
}

TEST_F(MountFilesTest, ReadsAFileOnceAndServesItAgainFromTheCacheWithoutTheLine) {
    const QByteArray expected = read_all(device_file("S1/MEMO.TXT"));
    ASSERT_FALSE(expected.isEmpty());
    const ReadOutcome first = read_through(in_mount("S1/MEMO.TXT"));
    EXPECT_EQ(first.error, 0);
    EXPECT_EQ(first.data, expected);
    take_sim_log();
    // A copy, because the later take_sim_log changes sim_log and the two sizes are compared at the
    // end.
    const QByteArray log_after_first = sim_log;

    const ReadOutcome second = read_through(in_mount("S1/MEMO.TXT"));
    EXPECT_EQ(second.error, 0);
    EXPECT_EQ(second.data, expected);
    // The condition is never true, so this is a plain pause of 300 ms that lets any late traffic
    // reach the log before it is read.
    wait_for([] { return false; }, 300);
    take_sim_log();
    EXPECT_EQ(sim_count("RFU S1:MEMO.TXT"), 1) << sim_log.constData();
    // Stricter than the fetch count above: a listing or any other logged exchange would also make
    // the log longer.
    EXPECT_EQ(sim_log.size(), log_after_first.size()) << "the second read used the line";
}

TEST_F(MountFilesTest, TwoReadersOfOneFileBothGetItWhole) {
    const QByteArray expected = read_all(device_file("S2/NOTES.TXT"));
    // std::launch::async gives each reader its own thread, so the second can ask while the first
    // is still being served.
    auto one =
        std::async(std::launch::async, [&] { return read_through(in_mount("S2/NOTES.TXT")); });
    auto two =
        std::async(std::launch::async, [&] { return read_through(in_mount("S2/NOTES.TXT")); });
    const ReadOutcome a = one.get();
    const ReadOutcome b = two.get();
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(b.error, 0);
    EXPECT_EQ(a.data, expected);
    EXPECT_EQ(b.data, expected);
    take_sim_log();
    // Whether or not the two reads overlapped, one fetch has to serve both.
    EXPECT_EQ(sim_count("RFU S2:NOTES.TXT"), 1) << sim_log.constData();
}

TEST_F(MountFilesTest, CopiesInRewritesAndRemovesFiles) {
    // 12 bytes repeated 300 times make 3600.
    const QByteArray fresh = QByteArray("a new file\r\n").repeated(300);
    EXPECT_EQ(write_through(in_mount("S1/NEW.TXT"), fresh).error, 0);
    // The device is checked with no wait, since write_through must not report success before the
    // file has been sent.
    EXPECT_EQ(read_all(device_file("S1/NEW.TXT")), fresh);
    EXPECT_TRUE(names_in(in_mount("S1")).contains(QStringLiteral("NEW.TXT")));
    EXPECT_EQ(QFileInfo(in_mount("S1/NEW.TXT")).size(), fresh.size());
    EXPECT_EQ(read_through(in_mount("S1/NEW.TXT")).data, fresh);

    // A lower-case name is the device's upper-case one.
    const QByteArray rewritten("rewritten\r\n");
    EXPECT_EQ(write_through(in_mount("S1/memo.txt"), rewritten).error, 0);
    EXPECT_EQ(read_all(device_file("S1/MEMO.TXT")), rewritten);
    EXPECT_EQ(read_through(in_mount("S1/MEMO.TXT")).data, rewritten);

    EXPECT_EQ(::unlink(QFile::encodeName(in_mount("S1/NEW.TXT")).constData()), 0);
    EXPECT_FALSE(QFileInfo::exists(device_file("S1/NEW.TXT")));
    EXPECT_FALSE(names_in(in_mount("S1")).contains(QStringLiteral("NEW.TXT")));
    // Cleared so that ENOENT below can only come from this second unlink.
    errno = 0;
    EXPECT_NE(::unlink(QFile::encodeName(in_mount("S1/NEW.TXT")).constData()), 0);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(MountFilesTest, RefusesNamesTheDeviceCannotHoldWhenTheFileIsCreated) {
    struct Case {
        const char* name;
        int error;
    };
    // A part that is too long, such as the four letters of TEXT, gives ENAMETOOLONG; a name of the
    // wrong form or with a character the device cannot hold gives EINVAL.
    const Case cases[] = {
        {"LONGERTHAN8.TXT", ENAMETOOLONG},
        {"A.TEXT", ENAMETOOLONG},
        {"STAR*.TXT", EINVAL},
        {"TWO.DOTS.TXT", EINVAL},
        {".HIDDEN", EINVAL},
        {"NOEXT.", EINVAL},
        {"SP ACE.TXT", EINVAL},
        {"\xC3\xA9T\xC3\xA9.TXT", EINVAL}, // "été": no code page 932 form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Joined as bytes, so that the UTF-8 name in the last case reaches open exactly as it is
        // written in the table.
        const QByteArray path = QFile::encodeName(in_mount("S1")) + '/' + c.name;
        errno = 0;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_LT(fd, 0);
        EXPECT_EQ(errno, c.error);
        if (fd >= 0)
            ::close(fd);
    }
    // No refused name may leave a file on the device, not even an empty one.
    EXPECT_EQ(names_in(device_file("S1")),
              (QStringList{"MEMO.TXT", "PROGRAM.BAS", QStringLiteral("予定表.TXT")}));
}

TEST_F(MountFilesTest, RefusesFoldersModesLinksAndExtendedAttributes) {
    const QByteArray memo = QFile::encodeName(in_mount("S1/MEMO.TXT"));
    const QByteArray drive = QFile::encodeName(in_mount("S1"));
    struct Case {
        const char* what;
        std::function<int()> call;
        int error;
    };
    // The calls are stored as lambdas and run in the loop, each right after errno is cleared.
    const Case cases[] = {
        {"mkdir", [&] { return ::mkdir((drive + "/SUB").constData(), 0755); }, EPERM},
        {"rmdir", [&] { return ::rmdir(drive.constData()); }, EPERM},
        {"chmod", [&] { return ::chmod(memo.constData(), 0600); }, EPERM},
        {"symlink", [&] { return ::symlink("MEMO.TXT", (drive + "/LINK.TXT").constData()); },
         EPERM},
        {"link", [&] { return ::link(memo.constData(), (drive + "/LINK.TXT").constData()); },
         EPERM},
        {"setxattr", [&] { return ::setxattr(memo.constData(), "user.note", "x", 1, 0); }, ENOTSUP},
        {"getxattr",
         [&] {
             char value[8];
             return static_cast<int>(::getxattr(memo.constData(), "user.note", value, 8));
         },
         ENOTSUP},
        {"rename of a device file",
         [&] { return ::rename(memo.constData(), (drive + "/OTHER.TXT").constData()); }, EPERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errno = 0;
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(errno, c.error);
    }
    // The refused rename and links must have changed nothing on the device either.
    EXPECT_TRUE(QFileInfo::exists(device_file("S1/MEMO.TXT")));
    EXPECT_FALSE(QFileInfo::exists(device_file("S1/OTHER.TXT")));
    EXPECT_FALSE(QFileInfo::exists(device_file("S1/LINK.TXT")));
}

TEST_F(MountFilesTest, RenamingAnUnsentFileChangesTheNameItIsSentUnder) {
    const QByteArray drive = QFile::encodeName(in_mount("S1"));
    const int fd = ::open((drive + "/DRAFT.TMP").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // The file stays open and unsent from here to the close, which is what allows it to be
    // renamed.
    ASSERT_EQ(::write(fd, "final text\r\n", 12), 12);
    errno = 0;
    // The refused name must not harm the draft: the next rename still finds DRAFT.TMP.
    EXPECT_EQ(
        ::rename((drive + "/DRAFT.TMP").constData(), (drive + "/TOOLONGNAME.TXT").constData()), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(::rename((drive + "/DRAFT.TMP").constData(), (drive + "/FINAL.TXT").constData()), 0);
    // The close is what sends the file, so its result tells whether FINAL.TXT arrived.
    EXPECT_EQ(::close(fd), 0);
    EXPECT_EQ(read_all(device_file("S1/FINAL.TXT")), QByteArray("final text\r\n"));
    EXPECT_FALSE(QFileInfo::exists(device_file("S1/DRAFT.TMP")));
    EXPECT_FALSE(QFileInfo::exists(in_mount("S1/DRAFT.TMP")));
}

TEST_F(MountFilesTest, StatfsClaimsNoRoomTheDeviceDoesNotReport) {
    struct statvfs st = {};
    ASSERT_EQ(::statvfs(QFile::encodeName(mount_point).constData(), &st), 0);
    // Eight characters, a dot and three more: 8 + 1 + 3 = 12.
    EXPECT_EQ(st.f_namemax, 12u);
    EXPECT_EQ(st.f_blocks, 0u);
    EXPECT_EQ(st.f_bfree, 0u);
    EXPECT_EQ(st.f_bavail, 0u);
    EXPECT_GE(st.f_files, 9u); // the files of the four listed drives
}

class ReadOnlyMountTest : public MountProcessTest {
protected:
    void SetUp() override {
        MountProcessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        start_sim();
        start_mount({"-o", "ro"});
    }
};

TEST_F(ReadOnlyMountTest, ReadsButRefusesWrites) {
    // The first write would create a file and the second would replace one; both must be refused
    // with EROFS.
    EXPECT_EQ(write_through(in_mount("S1/NEW.TXT"), "x").error, EROFS);
    EXPECT_EQ(write_through(in_mount("S1/MEMO.TXT"), "x").error, EROFS);
    errno = 0;
    EXPECT_EQ(::unlink(QFile::encodeName(in_mount("S1/MEMO.TXT")).constData()), -1);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(read_through(in_mount("S1/MEMO.TXT")).data, read_all(device_file("S1/MEMO.TXT")));
    EXPECT_FALSE(QFileInfo::exists(device_file("S1/NEW.TXT")));
    EXPECT_TRUE(QFileInfo::exists(device_file("S1/MEMO.TXT")));
}

} // namespace
} // namespace korinte::testing
