#include "ui/failure_text.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

// The monitor's status line carries one mark, whether or not the message had its own.
TEST(FailureStatusLineTest, AStatusLineIsTheFirstLineWithOneMark) {
    const struct {
        QString message;
        QString status;
    } cases[] = {
        {file_problem_message({FileAction::kEncodeName, QStringLiteral("\u00e9.BAS"), {}}),
         QStringLiteral(
             "■ファイル名「\u00e9.BAS」はザウルスの文字コード（シフトJIS）で表せません。")},
        {file_problem_message({FileAction::kSave, {}, QStringLiteral("No space left on device")}),
         QStringLiteral("■ファイルの保存でエラーが発生しました")},
        {QStringLiteral("一行だけ"), QStringLiteral("■一行だけ")},
        {QString(), QStringLiteral("■")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(status_line_of(c.message), c.status) << c.message.toStdString();
        EXPECT_FALSE(status_line_of(c.message).startsWith(QStringLiteral("■■")));
    }
}

} // namespace
} // namespace korinte
