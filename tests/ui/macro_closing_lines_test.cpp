// The closing lines of the bench's backup: how long it took, and how many failed files are named.

#include "ui/backup_words.h"
#include "ui/macro_words.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

// Whole seconds are cut, not rounded, once minutes are shown: 3,599,999 ms stays at 59分59秒. There
// is no hour unit, so 3,600,000 ms reads 60分00秒.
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

// Builds n failures with the same cause and names numbered from 1, so the entry at index 9 is
// FILE10.TXT.
QList<BackupFailure> failed_files(int n) {
    QList<BackupFailure> failures;
    BackupCause not_reached;
    not_reached.kind = BackupCause::Kind::kNotReached;
    for (int i = 1; i <= n; ++i)
        failures.append({QStringLiteral("S1:"), QStringLiteral("FILE%1.TXT").arg(i), not_reached});
    return failures;
}

TEST(ClosingLines, TheMessageNamesTenFailedFilesAndCountsTheRest) {
    BackupOutcome ten;
    ten.failures = failed_files(10);
    // The count is a field separate from the list, so the test sets both and must keep them equal.
    ten.files_failed = 10;
    const QString all_named = WindowMacroWords().backup_message(ten, BackupMacro::kFullBackup);
    for (const BackupFailure& failure : ten.failures) {
        const QString line = backup_failure_line(failure);
        EXPECT_TRUE(all_named.contains(QStringLiteral("\n　") + line)) << line.toStdString();
    }
    EXPECT_FALSE(all_named.contains(QStringLiteral("ほか")));

    BackupOutcome twelve;
    twelve.failures = failed_files(12);
    twelve.files_failed = 12;
    const QString message = WindowMacroWords().backup_message(twelve, BackupMacro::kFullBackup);
    // The remainder line must directly follow the tenth name: 12 failures less 10 named leaves 2.
    // Checking the joined text pins the order as well as the content.
    EXPECT_TRUE(message.contains(QStringLiteral("\n　") + backup_failure_line(twelve.failures[9]) +
                                 QStringLiteral("\n　ほか 2 件")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("FILE11.TXT")));
    EXPECT_FALSE(message.contains(QStringLiteral("FILE12.TXT")));
}

} // namespace
} // namespace korinte
