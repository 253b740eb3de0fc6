/*
 * Checks the support log by writing into temporary folders and reading back the files it leaves:
 * their names, sizes, order and lines. Rotation is followed through numbered entries, whose
 * numbers show which file an entry ended in. The capture tests send messages through the wire
 * category once a log has begun capturing, and let the log go out of scope before looking at the
 * result. The message handler, the wire switch and XDG_STATE_HOME belong to the whole process, so
 * the tests that change them put them back or switch them off again.
 */
#include "link/wire_log.h"
#include "platform/support_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte {
namespace {

// Empty parts are skipped, so the newline ending the last entry adds no item: "a\nb\n" gives two
// lines. A file that cannot be opened gives an empty list, just as an empty file does.
QStringList file_lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(SupportLogTest, LinesCarryRisingSecondsAndTheFolderIsCreated) {
    QTemporaryDir dir;
    SupportLog log(dir.filePath(QStringLiteral("state/korinte")));
    ASSERT_TRUE(log.append(QStringLiteral("first")));
    ASSERT_TRUE(log.append(QStringLiteral("second")));
    const QStringList lines = file_lines(log.file_path());
    // The opening line comes on top of the two appended ones, so the entries sit at index 1 and 2.
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("== log opened ")));
    // SectionSkipEmpty keeps padding in front of the number from counting as a field: "  0.012
    // first" gives "0.012".
    const double t1 =
        lines[1].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toDouble();
    const double t2 =
        lines[2].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toDouble();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" first")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" second")));
    // Equal times are accepted, since two appends in a row can fall within the clock's resolution.
    EXPECT_LE(t1, t2);
}

TEST(SupportLogTest, RotatesAtTheLimitAndKeepsThreeFiles) {
    QTemporaryDir dir;
    SupportLog log(dir.path(), 1000, 3);
    for (int n = 0; n < 200; ++n)
        ASSERT_TRUE(log.append(QStringLiteral("line %1 ").arg(n, 4, 10, QLatin1Char('0')) +
                               QString(30, QLatin1Char('x'))));
    const QString base = log.file_path();
    for (const QString& path : {base, base + ".1", base + ".2"}) {
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_LE(QFileInfo(path).size(), 1000) << path.toStdString();
    }
    EXPECT_FALSE(QFile::exists(base + ".3"));
    // Counting the files also catches a leftover under a name that the checks above don't try.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    // The newest line is in the current file, the one before the current file's first line
    // ends the first rotated file, and the earliest lines are gone.
    const QStringList current = file_lines(base);
    EXPECT_TRUE(current.last().contains(QStringLiteral("line 0199 ")));
    const QStringList older = file_lines(base + ".1");
    const int first_current = current[1].section(QStringLiteral("line "), 1).left(4).toInt();
    EXPECT_TRUE(older.last().contains(
        QStringLiteral("line %1 ").arg(first_current - 1, 4, 10, QLatin1Char('0'))));
    EXPECT_FALSE(file_lines(base + ".2").join('\n').contains(QStringLiteral("line 0000 ")));
}

// However few files are kept, the log still rotates at its limit and keeps no file more.
TEST(SupportLogTest, FewerFilesKeptAreExactlyThoseFiles) {
    // With one file kept there is no korinte.log.1 to move the full file to, so rotation has to
    // start over in the same name. The 100 entries below come to at least 4000 bytes, enough to
    // pass the 1000-byte limit several times.
    const struct {
        int files;
        QStringList kept;
    } table[] = {
        {1, {QStringLiteral("korinte.log")}},
        {2, {QStringLiteral("korinte.log"), QStringLiteral("korinte.log.1")}},
    };
    for (const auto& row : table) {
        QTemporaryDir dir;
        SupportLog log(dir.path(), 1000, row.files);
        for (int n = 0; n < 100; ++n)
            ASSERT_TRUE(log.append(QStringLiteral("line %1 ").arg(n, 4, 10, QLatin1Char('0')) +
                                   QString(30, QLatin1Char('x'))));
        // Sorting by name puts korinte.log before korinte.log.1, the order in which the rows list
        // them.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), row.kept) << row.files;
        EXPECT_LE(QFileInfo(log.file_path()).size(), 1000) << row.files;
        EXPECT_TRUE(file_lines(log.file_path()).last().contains(QStringLiteral("line 0099 ")))
            << row.files;
    }
}

// The limit the user guide gives: at 5 MB (5 MiB) the file becomes korinte.log.1.
TEST(SupportLogTest, ByDefaultTheFileIsRotatedAtFiveMegabytes) {
    constexpr qint64 kFiveMegabytes = 5 * 1024 * 1024;
    QTemporaryDir dir;
    SupportLog log(dir.path());
    const QString line = QString(1000, QLatin1Char('x'));
    qint64 written = 0;
    // Going a tenth past the limit, to 5,767,168 bytes of text, forces one rotation but stays far
    // from the second, which would need about twice the limit. Only the text is counted here; the
    // log's own additions make the files somewhat larger.
    while (written < kFiveMegabytes + kFiveMegabytes / 10) {
        ASSERT_TRUE(log.append(line));
        written += line.size();
    }
    const QString rotated = log.file_path() + QStringLiteral(".1");
    ASSERT_TRUE(QFile::exists(rotated)) << "no rotation after " << written << " bytes";
    const qint64 size = QFileInfo(rotated).size();
    // The 32 in the lower bound allows for what the log adds to each text. With lines of 1000
    // characters the rotated file must be larger than 5,242,880 - 1032 = 5,241,848 bytes.
    EXPECT_LE(size, kFiveMegabytes);
    // Rotated only when the next line would have passed the limit, not sooner.
    EXPECT_GT(size + line.size() + 32, kFiveMegabytes);
    EXPECT_FALSE(QFile::exists(log.file_path() + QStringLiteral(".2")));
}

TEST(SupportLogTest, DefaultFolderFollowsXdgStateHome) {
    // The environment is shared by the whole process, so the value is kept to be restored for
    // later tests.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    EXPECT_EQ(SupportLog::default_folder(), QStringLiteral("/somewhere/state/korinte"));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(SupportLog::default_folder(), QDir::home().filePath(".local/state/korinte"));
    if (!saved.isEmpty())
        qputenv("XDG_STATE_HOME", saved);
}

// As the XDG rules say: an empty or relative XDG_STATE_HOME is ignored, never taken from the
// current folder.
TEST(SupportLogTest, AnEmptyOrRelativeXdgStateHomeMeansTheHomeDefault) {
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    // qgetenv returns an empty array both for an unset variable and for an empty one; this flag
    // tells them apart when restoring.
    const bool was_set = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    for (const char* value : {"", "state", "./state", "relative/state"}) {
        qputenv("XDG_STATE_HOME", value);
        EXPECT_EQ(SupportLog::default_folder(), QDir::home().filePath(".local/state/korinte"))
            << "XDG_STATE_HOME=" << value;
    }
    if (was_set)
        qputenv("XDG_STATE_HOME", saved);
    else
        qunsetenv("XDG_STATE_HOME");
}

TEST(SupportLogTest, CapturesTheWireCategoryOnlyWhileItIsOn) {
    QTemporaryDir dir;
    {
        // The inner scope ends the log before its file is read.
        SupportLog log(dir.path());
        log.capture_wire_messages();
        // Capturing has begun but the switch is still off, so this message must not reach the
        // file.
        qCInfo(lcWire) << "not yet";
        SupportLog::set_wire_logging(true);
        log_wire_step(QStringLiteral("block 7 sent"));
        SupportLog::set_wire_logging(false);
        qCInfo(lcWire) << "no more";
    }
    const QString text = file_lines(QDir(dir.path()).filePath("korinte.log")).join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral(" -- block 7 sent"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("not yet")));
    EXPECT_FALSE(text.contains(QStringLiteral("no more")));
}

// A log that ends while a later one captures leaves the capture with the later one.
TEST(SupportLogTest, AnEarlierLogEndingLeavesTheLaterOneCapturing) {
    QTemporaryDir first_dir, second_dir;
    {
        // Declared in the outer scope so that it outlives the first log. The second takes over the
        // capture while the first still exists; when the first is destroyed it must not undo that.
        SupportLog second(second_dir.path());
        {
            SupportLog first(first_dir.path());
            first.capture_wire_messages();
            second.capture_wire_messages();
        }
        SupportLog::set_wire_logging(true);
        log_wire_step(QStringLiteral("block 9 sent"));
        SupportLog::set_wire_logging(false);
    }
    const QString text = file_lines(QDir(second_dir.path()).filePath("korinte.log")).join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral(" -- block 9 sent"))) << text.toStdString();
}

TEST(SupportLogTest, TheSwitchIsKeptApartFromTheSettingsFile) {
    QTemporaryDir dir;
    // A folder in which nothing was stored reads as off.
    EXPECT_FALSE(SupportLog::stored_switch(dir.path()));
    ASSERT_TRUE(SupportLog::store_switch(dir.path(), true));
    EXPECT_TRUE(SupportLog::stored_switch(dir.path()));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("KORINTE2.INI")));
    ASSERT_TRUE(SupportLog::store_switch(dir.path(), false));
    EXPECT_FALSE(SupportLog::stored_switch(dir.path()));
}

} // namespace
} // namespace korinte

namespace korinte {
namespace {

// Qt's message handler is a plain function without user data, so the list it fills is reached
// through this pointer. It is null outside the fixture's tests, and messages are then dropped.
QStringList* g_earlier = nullptr;
void earlier_handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (g_earlier != nullptr)
        g_earlier->append(message);
}

// A log that cannot be written says so once and keeps the wire dump off the terminal.
class SupportLogFailureTest : public ::testing::Test {
protected:
    // The handler goes in before a test creates its log, so the log finds it as the earlier one
    // when it begins capturing.
    void SetUp() override {
        // A plain file where the log's folder should be: the folder cannot be made.
        QFile blocker(dir.filePath(QStringLiteral("state")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        g_earlier = &earlier;
        saved = qInstallMessageHandler(earlier_handler);
    }
    void TearDown() override {
        // The handler is replaced before the pointer is cleared and before the list it points to
        // is destroyed with the fixture.
        qInstallMessageHandler(saved);
        g_earlier = nullptr;
    }
    QTemporaryDir dir;
    QStringList earlier;
    // Stays null if SetUp stops early; TearDown still runs, and installing null gives Qt's default
    // handler.
    QtMessageHandler saved = nullptr;
};

TEST_F(SupportLogFailureTest, SaysSoOnceToTheCallerAndDropsTheDump) {
    // Lives outside the log's scope because the callback holds a reference to it.
    QStringList told;
    {
        SupportLog log(dir.filePath(QStringLiteral("state/korinte")));
        log.capture_wire_messages([&](const QString& why) { told << why; });
        SupportLog::set_wire_logging(true);
        for (int block = 1; block <= 3; ++block)
            log_wire_step(QStringLiteral("block %1 sent").arg(block));
        SupportLog::set_wire_logging(false);
        qInfo("not a wire message");
        EXPECT_FALSE(log.error().isEmpty());
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(dir.filePath(QStringLiteral("state/korinte"))))
        << told.first().toStdString();
    // An exact comparison: the ordinary message is passed on, while neither the three blocks nor
    // the failure notice, which went to the callback, may show up here.
    EXPECT_EQ(earlier, QStringList{QStringLiteral("not a wire message")});
}

TEST_F(SupportLogFailureTest, WithoutACallerTheEarlierHandlerHearsItOnce) {
    {
        SupportLog log(dir.filePath(QStringLiteral("state/korinte")));
        log.capture_wire_messages();
        SupportLog::set_wire_logging(true);
        for (int block = 1; block <= 3; ++block)
            log_wire_step(QStringLiteral("block %1 sent").arg(block));
        SupportLog::set_wire_logging(false);
    }
    // Three failed writes must yield a single notice, and it must not carry the text of the block
    // that could not be written.
    ASSERT_EQ(earlier.size(), 1) << earlier.join('\n').toStdString();
    EXPECT_TRUE(earlier.first().startsWith(QStringLiteral("the support log cannot be written: ")))
        << earlier.first().toStdString();
    EXPECT_FALSE(earlier.first().contains(QStringLiteral("block")));
}

} // namespace
} // namespace korinte
