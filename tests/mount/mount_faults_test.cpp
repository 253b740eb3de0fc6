// What the mount does when the device or the user does something wrong: a silent device, a
// killed one, a killed mount, a port another program wants, a mount point that cannot take it,
// hostile names from the device.
#include "tests/mount/mount_process_fixture.h"

#include <QRegularExpression>

#include <cerrno>
#include <future>

namespace korinte::testing {
namespace {

// The link's silence limit, and what a loaded machine may add to it.
constexpr qint64 kSilenceLimitMs = 10'000;
constexpr qint64 kSlackMs = 4'000;

QByteArray patterned(qsizetype size) {
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>('A' + (i * 7) % 26);
    return data;
}

class MountFaultsTest : public MountProcessTest {
protected:
    // After a failure the device is away: a call that needs it fails at once with ENXIO.
    void expect_away_at_once() {
        const ReadOutcome away = read_through(in_mount("S2/CALC.BAS"));
        EXPECT_EQ(away.error, ENXIO);
        EXPECT_LT(away.ms, 1000);
    }
    // The background retry finds the device again and the drives come back. A device that was
    // stopped mid-exchange first finishes it by its own time-out (10 s) before it listens again.
    void expect_back() {
        ReadOutcome back;
        EXPECT_TRUE(wait_for(
            [&] {
                back = read_through(in_mount("S2/CALC.BAS"));
                return back.error == 0;
            },
            60000))
            << "errno " << back.error;
        EXPECT_EQ(back.data, read_all(device_file("S2/CALC.BAS")));
        EXPECT_TRUE(QDir(mount_point).entryList().contains(QStringLiteral("S1")));
    }
};

TEST_F(MountFaultsTest, ASilentDeviceMidFetchFailsWithEioWithinTheSilenceLimit) {
    const QByteArray big = patterned(30000); // about 30 s at 9600 bit/s
    ASSERT_TRUE(write_all(device_file("S1/BIG.DAT"), big));
    start_sim();
    start_mount({}, QStringLiteral("9600"));
    auto reading =
        std::async(std::launch::async, [&] { return read_through(in_mount("S1/BIG.DAT")); });
    wait_for([] { return false; }, 2500);
    silence_sim();
    const ReadOutcome cut = reading.get();
    EXPECT_EQ(cut.error, EIO);
    EXPECT_LT(cut.ms, 2500 + kSilenceLimitMs + kSlackMs);
    expect_away_at_once();
    // The bytes that came are never served as the file.
    for (const QFileInfo& entry : QDir(cache_folder).entryInfoList(QDir::Files))
        EXPECT_TRUE(entry.fileName().endsWith(QLatin1String(".part")) || entry.size() != big.size())
            << entry.fileName().toStdString();
    wake_sim();
    expect_back();
    EXPECT_EQ(read_through(in_mount("S1/BIG.DAT")).data, big);
}

TEST_F(MountFaultsTest, ASilentDeviceMidSendFailsCloseWithEioAndKeepsTheEarlierFile) {
    const QByteArray earlier = read_all(device_file("S1/MEMO.TXT"));
    start_sim();
    start_mount({}, QStringLiteral("9600"));
    auto writing = std::async(std::launch::async, [&] {
        return write_through(in_mount("S1/MEMO.TXT"), patterned(30000));
    });
    wait_for([] { return false; }, 2500);
    silence_sim();
    const ReadOutcome cut = writing.get();
    EXPECT_EQ(cut.error, EIO);
    EXPECT_LT(cut.ms, 2500 + kSilenceLimitMs + kSlackMs);
    expect_away_at_once();
    wake_sim();
    expect_back();
    EXPECT_EQ(read_all(device_file("S1/MEMO.TXT")), earlier);
    EXPECT_EQ(read_through(in_mount("S1/MEMO.TXT")).data, earlier);
}

TEST_F(MountFaultsTest, ADeviceKilledAndStartedAgainComesBack) {
    start_sim();
    start_mount();
    ASSERT_EQ(read_through(in_mount("S2/NOTES.TXT")).error, 0);
    end_sim(); // the pseudo-terminal goes with it, as an unplugged adapter would
    const ReadOutcome lost = read_through(in_mount("S2/CALC.BAS"));
    EXPECT_TRUE(lost.error == EIO || lost.error == ENXIO) << lost.error;
    EXPECT_LT(lost.ms, kSilenceLimitMs + kSlackMs);
    expect_away_at_once();
    start_sim();
    expect_back();
    EXPECT_EQ(mount.state(), QProcess::Running);
}

TEST_F(MountFaultsTest, AFetchCutShortIsNeverServedAsTheFile) {
    start_sim({"--fault", "short=MEMO.TXT:10"});
    start_mount();
    const ReadOutcome cut = read_through(in_mount("S1/MEMO.TXT"));
    EXPECT_EQ(cut.error, EIO);
    for (const QFileInfo& entry : QDir(cache_folder).entryInfoList(QDir::Files))
        EXPECT_NE(entry.size(), 10) << entry.fileName().toStdString();
}

TEST_F(MountFaultsTest, ThePortIsLockedInTheMountsNameAndTheCommandLineIsBusy) {
    start_sim();
    start_mount();
    QProcess cli;
    cli.setProgram(QString::fromLocal8Bit(kMountCliProgram));
    cli.setArguments({"list", "--port", "COM1", "S1:"});
    cli.setProcessEnvironment(environment());
    cli.start();
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_NE(cli.exitCode(), 0);
    EXPECT_TRUE(
        err.contains(QStringLiteral("busy: process %1 (korinte-mount)").arg(mount.processId())))
        << err.toStdString();
    // The mount is still served.
    EXPECT_EQ(read_through(in_mount("S1/MEMO.TXT")).data, read_all(device_file("S1/MEMO.TXT")));
}

TEST_F(MountFaultsTest, KilledMountIsCleanedWithFusermountAndMountsAgain) {
    const QByteArray big = patterned(20000);
    ASSERT_TRUE(write_all(device_file("S1/BIG.DAT"), big));
    start_sim();
    start_mount({}, QStringLiteral("9600"));
    auto reading =
        std::async(std::launch::async, [&] { return read_through(in_mount("S1/BIG.DAT")); });
    wait_for([] { return false; }, 2500);
    mount.kill();
    mount.waitForFinished(5000);
    EXPECT_NE(reading.get().error, 0);
    // Nothing under a whole file's key: what arrived is still named .part.
    for (const QFileInfo& entry : QDir(cache_folder).entryInfoList(QDir::Files))
        EXPECT_TRUE(entry.fileName().endsWith(QLatin1String(".part")))
            << entry.fileName().toStdString();

    EXPECT_EQ(QProcess::execute(QStringLiteral("fusermount3"), {"-u", mount_point}), 0);
    EXPECT_FALSE(is_mounted());
    start_mount({}, QStringLiteral("9600"));
    EXPECT_EQ(read_through(in_mount("S1/MEMO.TXT")).data, read_all(device_file("S1/MEMO.TXT")));
    // The new mount cleared what the killed one left half done.
    for (const QFileInfo& entry : QDir(cache_folder).entryInfoList(QDir::Files))
        EXPECT_FALSE(entry.fileName().endsWith(QLatin1String(".part")))
            << entry.fileName().toStdString();
}

TEST_F(MountFaultsTest, HostileDeviceNamesAreShownSafelyAndStillRead) {
    start_sim({"--hostile-file", "S1:..%2F%01X.TXT", "--hostile-file", "S1:..%2E", "--hostile-file",
               "S1:A%82.TXT"});
    start_mount();
    const QStringList shown = QDir(in_mount("S1")).entryList(QDir::Files | QDir::Hidden);
    // Every byte that could name another folder or drive a terminal is written %XX.
    for (const QString& name :
         {QStringLiteral("..%2F%01X.TXT"), QStringLiteral("..."), QStringLiteral("A%82.TXT")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(shown.contains(name)) << shown.join(QLatin1Char(' ')).toStdString();
        const ReadOutcome read = read_through(in_mount(QStringLiteral("S1/") + name));
        EXPECT_EQ(read.error, 0);
        EXPECT_TRUE(read.data.startsWith("hostile name")) << read.data.constData();
    }
    for (const QString& name : shown)
        EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f/]"))));
    // Nothing appeared outside the mount.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("X.TXT"))));
}

using MountStartTest = MountProcessTest;

TEST_F(MountStartTest, RefusesAMountPointThatIsNotAnEmptyFolder) {
    start_sim();
    ASSERT_TRUE(write_all(in_mount("THERE.TXT"), "x"));
    const QString file = temp.filePath(QStringLiteral("plain-file"));
    ASSERT_TRUE(write_all(file, "x"));
    struct Case {
        QString point;
        const char* says;
    };
    const Case cases[] = {
        {mount_point, "not empty"},
        {file, "not a folder"},
        {temp.filePath(QStringLiteral("missing")), "No such file"},
        // A name that would set the terminal's title is shown escaped.
        {temp.filePath(QStringLiteral("gone\x1b]0;owned\x07")), "gone\\x1b]0;owned\\x07"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        QProcess p;
        p.setProgram(QString::fromLocal8Bit(kMountProgram));
        p.setArguments({"-f", "--port", "COM1", c.point});
        p.setProcessEnvironment(environment());
        p.start();
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 1);
        const QByteArray said = p.readAllStandardError();
        EXPECT_TRUE(said.contains(c.says)) << said.constData();
        EXPECT_FALSE(said.contains('\x1b')) << "a control character reached the terminal";
    }
    EXPECT_FALSE(is_mounted());
}

TEST_F(MountStartTest, InTheBackgroundReturnsOnceMountedAndEndsWhenUnmounted) {
    start_sim();
    QProcess p;
    p.setProgram(QString::fromLocal8Bit(kMountProgram));
    p.setArguments({"--port", "COM1", "--speed", "19200", mount_point});
    p.setProcessEnvironment(environment());
    p.start();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    ASSERT_TRUE(is_mounted());
    EXPECT_EQ(read_through(in_mount("S1/MEMO.TXT")).data, read_all(device_file("S1/MEMO.TXT")));
    EXPECT_EQ(QProcess::execute(QStringLiteral("fusermount3"), {"-u", mount_point}), 0);
    EXPECT_FALSE(is_mounted());
    // The port's lock goes with the program: the command line may use the port again.
    QProcess cli;
    cli.setProgram(QString::fromLocal8Bit(kMountCliProgram));
    cli.setArguments({"list", "--port", "COM1", "S1:"});
    cli.setProcessEnvironment(environment());
    EXPECT_TRUE(wait_for(
        [&] {
            cli.start();
            cli.waitForFinished(30000);
            return cli.exitCode() == 0;
        },
        10000));
}

} // namespace
} // namespace korinte::testing
