// Device names as the folder shows them, and the names a new file may take.
#include "mount/shown_names.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cerrno>

namespace korinte::mount {
namespace {

// One row pairs the name's raw bytes as the device lists them, in code page 932, with the text
// expected in the folder.
struct Shown {
    QByteArray listed;
    const char* shown; // UTF-8
};

// A percent sign is itself escaped to %25, so a listed "..%2F.TXT" becomes "..%252F.TXT" and
// cannot be mistaken for a name holding a real slash. A lone trailing dot is dropped, but "." and
// ".." are escaped whole, since a folder already uses both for itself and its parent.
TEST(ShownNames, ShowsEachListedNameInOneSafeForm) {
    const Shown cases[] = {
        {"MEMO.TXT", "MEMO.TXT"},
        {"README.", "README"},
        {"\x97\x5C\x92\xE8.TXT", "予定.TXT"}, // code page 932, "予定"
        {"\xB1\xB2.TXT", "ｱｲ.TXT"},           // half-width katakana
        {"A/B.TXT", "A%2FB.TXT"},
        {"..%2F.TXT", "..%252F.TXT"},
        {"\x01\x1B[2J.TXT", "%01%1B[2J.TXT"},
        {"A\x82.TXT", "A%82.TXT"}, // a lead byte without its trail byte
        {"A\x7F.TXT", "A%7F.TXT"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"...", "..."},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(shown_name(c.listed), QString::fromUtf8(c.shown));
    }
}

TEST(ShownNames, NoTwoListedNamesShareAShownForm) {
    // Listed names always hold the dot the listing's columns put between base and extension.
    const QList<QByteArray> listed = {"A.",    ".",      "..",   "...",    "%2E.",
                                      "A%.B",  "A%25.B", "A/.B", "A%2F.B", "\x82.A",
                                      "%82.A", "AB.",    "AB..", "A.B.",   "A.B"};
    QSet<QString> seen;
    for (const QByteArray& name : listed) {
        const QString shown = shown_name(name);
        // Looked up before the insert below, or each name would collide with itself.
        EXPECT_FALSE(seen.contains(shown))
            << name.toHex().constData() << " shown as another's " << shown.toStdString();
        seen.insert(shown);
    }
    // Being distinct is not enough: each form must also work as a single path component.
    for (const QString& shown : seen) {
        EXPECT_FALSE(shown.contains(QLatin1Char('/')));
        EXPECT_NE(shown, QStringLiteral("."));
        EXPECT_NE(shown, QStringLiteral(".."));
        EXPECT_FALSE(shown.isEmpty());
    }
}

// A refused name expects its errno and an empty device_name; an accepted one expects error 0.
struct Created {
    const char* shown;
    QByteArray device_name;
    int error;
};

// Lengths count in code page 932 bytes, not characters: "予定表" is 6 bytes and fits the base of 8,
// while the same word twice is 12 and gives ENAMETOOLONG. Escapes are decoded first, so "%41B.TXT"
// becomes "AB.TXT".
TEST(ShownNames, ANewFileTakesAnEightDotThreeNameOrItsErrno) {
    const Created cases[] = {
        {"MEMO.TXT", "MEMO.TXT", 0},
        {"memo.txt", "MEMO.TXT", 0},
        {"README", "README", 0},
        {"予定表.TXT", "\x97\x5C\x92\xE8\x95\x5C.TXT", 0},
        {"%41B.TXT", "AB.TXT", 0},
        {"ABCDEFGH.TXT", "ABCDEFGH.TXT", 0},
        {"ABCDEFGHI.TXT", {}, ENAMETOOLONG},
        {"予定表予定表.TXT", {}, ENAMETOOLONG}, // 12 bytes of base
        {"A.TEXT", {}, ENAMETOOLONG},
        {"", {}, EINVAL},
        {".TXT", {}, EINVAL},
        {"A.", {}, EINVAL},
        {"A.B.C", {}, EINVAL},
        {"A*.TXT", {}, EINVAL},
        {"A?.TXT", {}, EINVAL},
        {"A B.TXT", {}, EINVAL},
        {"A%01.TXT", {}, EINVAL},
        {"A%82.TXT", {}, EINVAL},
        {"A%80.TXT", {}, EINVAL},            // a C1 control character
        {"\xCE\xB1.TXT", "\x83\x9F.TXT", 0}, // "α" is upper-cased as "memo" is
        {"A:B.TXT", {}, EINVAL},
        {"été.TXT", {}, EINVAL},
        {"😀.TXT", {}, EINVAL},
    };
    for (const Created& c : cases) {
        SCOPED_TRACE(c.shown);
        const NewName name = new_device_name(QString::fromUtf8(c.shown));
        EXPECT_EQ(name.error, c.error);
        EXPECT_EQ(name.device_name, c.device_name);
    }
}

// Checks the round trip through new_device_name() and shown_name(). The inputs have no lower case,
// because "memo.txt" would come back as "MEMO.TXT".
TEST(ShownNames, ANewNameIsShownAsItWasTypedInUpperCase) {
    for (const char* typed : {"MEMO.TXT", "README", "予定表.TXT", "ｱｲ.TXT"}) {
        SCOPED_TRACE(typed);
        const NewName name = new_device_name(QString::fromUtf8(typed));
        ASSERT_EQ(name.error, 0);
        EXPECT_EQ(shown_name(name.device_name), QString::fromUtf8(typed));
    }
}

} // namespace
} // namespace korinte::mount
