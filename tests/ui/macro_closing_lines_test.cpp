// The closing lines of the bench's backup: how long it took, and how many failed files are named.

#include "ui/macro_words.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

TEST(ClosingLines, ADurationIsSecondsWithATenthUnderAMinuteThenMinutesAndSeconds) {
    const struct {
        qint64 ms;
        const char* shown;
    } cases[] = {
        {0, "0.0秒"},        {1234, "1.2秒"},         {59'949, "59.9秒"},      {60'000, "1分00秒"},
        {65'400, "1分05秒"}, {3'599'999, "59分59秒"}, {3'600'000, "60分00秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(duration_text(c.ms).toStdString(), c.shown) << c.ms;
}

QStringList failed_files(int n) {
    QStringList failures;
    for (int i = 1; i <= n; ++i)
        failures << QStringLiteral("S1:FILE%1.TXT: 拒否されました").arg(i);
    return failures;
}

TEST(ClosingLines, TheMessageNamesTenFailedFilesAndCountsTheRest) {
    BackupOutcome ten;
    ten.failures = failed_files(10);
    ten.files_failed = 10;
    const QString all_named = WindowMacroWords().backup_message(ten, BackupMacro::kFullBackup);
    for (const QString& line : ten.failures)
        EXPECT_TRUE(all_named.contains(QStringLiteral("\n　") + line)) << line.toStdString();
    EXPECT_FALSE(all_named.contains(QStringLiteral("ほか")));

    BackupOutcome twelve;
    twelve.failures = failed_files(12);
    twelve.files_failed = 12;
    const QString message = WindowMacroWords().backup_message(twelve, BackupMacro::kFullBackup);
    EXPECT_TRUE(message.contains(QStringLiteral("\n　S1:FILE10.TXT: 拒否されました\n　ほか 2 件")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("FILE11.TXT")));
    EXPECT_FALSE(message.contains(QStringLiteral("FILE12.TXT")));
}

} // namespace
} // namespace korinte
