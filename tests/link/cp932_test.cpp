/*
 * Checks the conversion between QString and code page 932: exact bytes for katakana and kanji, a
 * lossless round trip for extension characters, and no value for text the page cannot hold.
 */
#include "link/cp932.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

TEST(Cp932, EncodesHalfWidthKatakanaAndKanjiAsTheDeviceWritesThem) {
    const auto bytes = to_cp932(QStringLiteral("ﾃｽﾄ日本"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->toHex(' '), QByteArray("c3 bd c4 93 fa 96 7b"));
}

TEST(Cp932, RoundTripsWindowsExtensions) {
    const QByteArray raw("\x87\x40\x81\x60", 4); // circled one, full-width tilde
    EXPECT_EQ(to_cp932(from_cp932(raw)), raw);
}

TEST(Cp932, RefusesTextWithoutACodeInThePage) {
    EXPECT_FALSE(to_cp932(QString::fromUtf8("\xF0\x9F\x98\x80")).has_value()); // an emoji
}

} // namespace
} // namespace korinte
