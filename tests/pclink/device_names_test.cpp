#include "link/cp932.h"
#include "pclink/device_names.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte {
namespace {

TEST(DeviceNamesTest, DosNameTakesTheNameAndExtensionColumns) {
    // Eight columns hold the name, the ninth is skipped whatever stands there, and the next three
    // hold the extension; padding is cut off. In ABCDEFGHXIJK the X is the ninth column and drops
    // out. The dot is added even when the line ends early, so an empty line gives a lone dot.
    struct Row {
        QByteArray line;
        QByteArray name;
    } const table[] = {
        {"MEMO     TXT     1234 93-01-02", "MEMO.TXT"},
        {"MEMO    .TXT     1234", "MEMO.TXT"},
        {"ABCDEFGHXIJK", "ABCDEFGH.IJK"},
        {"ABCDEF", "ABCDEF."},
        {"", "."},
    };
    for (const auto& row : table)
        EXPECT_EQ(dos_name(row.line), row.name) << row.line.constData();
}

TEST(DeviceNamesTest, DosNameKeepsTheDevicesOwnBytes) {
    // 日記 in code page 932 fills four of the eight name columns.
    const QByteArray line = QByteArray("\x93\xFA\x8B\x4C    .TXT      100\r\n");
    // Columns count bytes, not characters: the dot stands at index 8 of the bytes but at index 6
    // of the decoded text, where each kanji is a single character.
    const FileListEntry entry{from_cp932(line), line};
    EXPECT_EQ(dos_name(entry), QByteArray("\x93\xFA\x8B\x4C.TXT"));
    EXPECT_EQ(dos_name_text(entry), QStringLiteral("日記.TXT"));
    // An entry without device bytes is read from its text.
    EXPECT_EQ(dos_name(FileListEntry{QStringLiteral("NOTE    .DOC"), {}}), "NOTE.DOC");
}

// Slash and backslash both separate, whatever the host system, and a path that ends in one gives
// an empty name.
TEST(DeviceNamesTest, BaseNameIsWhatFollowsTheLastSeparator) {
    struct Row {
        const char* path;
        const char* name;
    } const table[] = {
        {"C:\\DATA\\MEMO.TXT", "MEMO.TXT"},
        {"/home/user/memo.txt", "memo.txt"},
        {"MEMO.TXT", "MEMO.TXT"},
        {"/home/user/", ""},
    };
    for (const auto& row : table)
        EXPECT_EQ(base_name(QString::fromUtf8(row.path)), QString::fromUtf8(row.name)) << row.path;
}

TEST(DeviceNamesTest, SelectedTotalSizeSumsTheSizeColumnsAndCounts) {
    const QList<FileListEntry> selected = {
        {QStringLiteral("MEMO    .TXT    1234"), {}},
        {QStringLiteral("B       .DAT      56 93-01-02"),
         QByteArray("B       .DAT      56 93-01-02")},
        {QStringLiteral("C       .DAT    abc"), {}},
        {QStringLiteral("SHORT"), {}},
    };
    int count = 2;
    EXPECT_EQ(selected_total_size(selected, count), 1290);
    EXPECT_EQ(count, 6);

    int none = 3;
    EXPECT_EQ(selected_total_size({}, none), 0);
    EXPECT_EQ(none, 3);

    // A size column that reads as no size, or as less than none, adds nothing.
    const QList<FileListEntry> odd = {
        {QStringLiteral("A       .DAT     -40"), {}},
        {QStringLiteral("B       .DAT       0"), {}},
        {QStringLiteral("C       .DAT      25"), {}},
    };
    int counted = 0;
    EXPECT_EQ(selected_total_size(odd, counted), 25);
    EXPECT_EQ(counted, 3);
}

TEST(DeviceNamesTest, HostileDeviceNamesGiveNoLocalName) {
    // The length given for A\0B keeps the NUL inside the name; a plain literal would end at the A.
    const QByteArray refused[] = {
        "../x",      "A/B.TXT",   "A\\B.TXT", "..", ".", "", "..TXT", QByteArray("A\0B", 3),
        "A\x01.TXT", "A\x7F.TXT",
        "\x81",  // a lead byte without its second byte
        ":\xA3", // Qt reads a leading colon as one of its resources
    };
    for (const auto& name : refused)
        EXPECT_FALSE(local_name_for_device_name(name).has_value()) << name.toHex().constData();

    EXPECT_EQ(local_name_for_device_name("MEMO.TXT"), QStringLiteral("MEMO.TXT"));
    // The dot that dos_name leaves after a name without an extension is kept.
    EXPECT_EQ(local_name_for_device_name("NOEXT."), QStringLiteral("NOEXT."));
    EXPECT_EQ(local_name_for_device_name("\x93\xFA\x8B\x4C.TXT"), QStringLiteral("日記.TXT"));
    EXPECT_EQ(local_name_for_device_name("\xC3\xBD\xC4.TXT"), QStringLiteral("ﾃｽﾄ.TXT"));
    // A colon is refused at the start of a name, not inside it.
    EXPECT_EQ(local_name_for_device_name("A:B.TXT"), QStringLiteral("A:B.TXT"));
}

TEST(DeviceNamesTest, LocalPathsStayDirectlyInsideTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    const std::optional<QString> path = local_path_in(folder, QStringLiteral("MEMO.TXT"));
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("MEMO.TXT"));

    // A name typed by the user may hold characters no device name decodes to (code page 932
    // reads 0x7F as U+001A): DEL is refused as every other control character is.
    for (const char* hostile :
         {"../x", "A/B.TXT", "/etc/passwd", "..", "sub\\..\\..\\x", ":x", "A\x7F.TXT", "A\x01.TXT"})
        EXPECT_FALSE(local_path_in(folder, QString::fromLatin1(hostile)).has_value()) << hostile;
}

} // namespace
} // namespace korinte

namespace korinte {
namespace {

// Nothing in a name reaches a terminal as a control byte, a TAB never splits a tab-separated
// line, and names that differ print differently.
TEST(PrintableDeviceNameTest, EscapesControlTabAndUndecodableBytes) {
    struct Row {
        QByteArray name;
        const char* shown;
    } const table[] = {
        {"MEMO.TXT", "MEMO.TXT"},
        {"C\x07T.TXT", "C\\x07T.TXT"},
        {"\x1b[1m.TXT", "\\x1b[1m.TXT"},
        {"A\tB.TXT", "A\\x09B.TXT"},
        {"DEL\x7f.TXT", "DEL\\x7f.TXT"},
        {"SUB\x1a.TXT", "SUB\\x1a.TXT"},
        {"\x81\x7f.TXT", "\\x81\\x7f.TXT"},
        {"\xff\xfd.TXT", "\\xff\\xfd.TXT"},
        {"\x81", "\\x81"},                              // a lead byte at the end
        {"\x97\x5c\x92\xe8\x95\x5c.TXT", "予定表.TXT"}, // two-byte characters
        {"\x9f\x40\xe0\x40\xfc\x40.TXT", "檗漾髜.TXT"}, // lead bytes at the ranges' ends
        {"\xb1\xb2.TXT", "ｱｲ.TXT"},                     // single-byte katakana
        {"\\x01.TXT", "\\x5cx01.TXT"},                  // a backslash of the name's own
        {"\x80.TXT", "\\x80.TXT"},                      // a C1 control character
    };
    for (const Row& row : table)
        EXPECT_EQ(printable_device_name(row.name), QString::fromUtf8(row.shown))
            << row.name.toHex().toStdString();
    EXPECT_NE(printable_device_name("\x81\x7f.TXT"), printable_device_name("\xff\xfd.TXT"));
}

// A name whose own text reads like an escape once printed the same as the byte it names.
TEST(PrintableDeviceNameTest, ANameThatLooksLikeAnEscapeNeverPrintsAsTheByte) {
    EXPECT_NE(printable_device_name("\\x01"), printable_device_name("\x01"));
    EXPECT_NE(printable_text(QStringLiteral("\\x1b[2J")),
              printable_text(QStringLiteral("\x1b[2J")));
    EXPECT_EQ(printable_text(QStringLiteral("C:\\Users\\xavier")),
              QStringLiteral("C:\\Users\\x5cxavier"));
    EXPECT_EQ(printable_text(QStringLiteral("C:\\Users\\me")), QStringLiteral("C:\\Users\\me"));
}

TEST(PrintableDeviceNameTest, TextFromOutsideKeepsAllButControlCharacters) {
    // This text is already decoded, so TAB and ESC are escaped while the kanji beside them pass
    // unchanged.
    EXPECT_EQ(printable_text(QStringLiteral("/tmp/予定\t表\x1b[2J")),
              QStringLiteral("/tmp/予定\\x09表\\x1b[2J"));
    EXPECT_EQ(printable_text(QStringLiteral("plain/path.txt")), QStringLiteral("plain/path.txt"));
}

} // namespace
} // namespace korinte
