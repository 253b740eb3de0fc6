/*
 * Checks the wizard's instructions, function names and verdicts as exact Japanese text. A kind and
 * a transfer mode go through wizard_steps into wizard_instructions, which yields numbered lines
 * joined by CR LF. Function names and verdicts likewise take two calls, one that chooses and one
 * that words the choice, so a failure may lie in either.
 */
#include "ui/wizard_text.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace korinte {
namespace {

// The whole text is compared, so a line break after the last step would fail too.
TEST(WizardTexts, CableReceiveShowsFiveSteps) {
    EXPECT_EQ(wizard_instructions(wizard_steps("receive", kTextReceive)),
              QStringLiteral(
                  "１．ザウルスの画面を【送信したい機能】にして下さい。\r\n"
                  "２．ザウルスのメニューキーに３回タッチして【オプション】にタッチして下さい。\r\n"
                  "３．ｵﾌﾟｼｮﾝﾎﾟｰﾄ15での通信にタッチして下さい。\r\n"
                  "４．送信選択で送信したい範囲にタッチして下さい。\r\n"
                  "５．開始(G)をクリックした後、ザウルスの実行にタッチして下さい。"));
}

// The order of the last two steps matters: for a send the device is started before the PC, while
// the receive text above starts the PC first.
TEST(WizardTexts, InfraredSendShowsTheReceiveSideSteps) {
    const QStringList lines = wizard_instructions(wizard_steps("", kFramedSend)).split("\r\n");
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2], QStringLiteral("３．光通信にタッチして下さい。"));
    EXPECT_EQ(lines[3], QStringLiteral("４．受信選択（追加受信）にタッチして下さい。"));
    EXPECT_EQ(lines[4], QStringLiteral("５．実行にタッチして下さい。"));
    EXPECT_EQ(lines[5], QStringLiteral("６．開始(G)をクリックして下さい。"));
}

// Text modes name the option port and framed modes the infrared link. The direction sets the
// length: five steps to receive, six to send.
TEST(WizardTexts, ModeSelectsTheConnectionLine) {
    EXPECT_TRUE(wizard_instructions(wizard_steps("", kTextSend))
                    .contains(QStringLiteral("３．ｵﾌﾟｼｮﾝﾎﾟｰﾄ15")));
    EXPECT_TRUE(wizard_instructions(wizard_steps("", kFramedReceive))
                    .contains(QStringLiteral("３．光通信")));
    EXPECT_EQ(wizard_instructions(wizard_steps("", kFramedReceive)).split("\r\n").size(), 5);
    EXPECT_EQ(wizard_instructions(wizard_steps("", kTextSend)).split("\r\n").size(), 6);
}

// A known kind gives the same name whatever the mode: the name is looked up with kTextReceive and
// the instructions are built with kTextSend, yet both must agree. "p" and "b" share one name.
TEST(WizardTexts, KindsAreComparedWithoutRegardToCase) {
    struct Case {
        const char* kind;
        const char* name;
    };
    const Case cases[] = {
        {"s", "スケジュール"},
        {"S", "スケジュール"},
        {"RECEIVE", "送信したい機能"},
        {"p", "パソコンリンク"},
        {"b", "パソコンリンク"},
        {"d", "手書きメモ"},
        {"M", "名刺管理"},
        {"r", "レポート（または自由帳）"},
        {"T", "電話帳１（または電話帳２）"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wizard_function_name(wizard_function(c.kind, kTextReceive)),
                  QString::fromUtf8(c.name))
            << c.kind;
        EXPECT_TRUE(wizard_instructions(wizard_steps(c.kind, kTextSend))
                        .startsWith(QStringLiteral("１．ザウルスの画面を【") +
                                    QString::fromUtf8(c.name) +
                                    QStringLiteral("】にして下さい。")));
    }
}

// With an empty kind the mode decides, seen from the device: when the PC sends, the device's
// function is the one that receives. The unknown kind "x" is handled the same way.
TEST(WizardTexts, AnEmptyKindNamesTheFunctionTakingPart) {
    EXPECT_EQ(wizard_function_name(wizard_function("", kTextSend)),
              QStringLiteral("受信したい機能"));
    EXPECT_EQ(wizard_function_name(wizard_function("x", kFramedReceive)),
              QStringLiteral("送信したい機能"));
}

// Rows one and two differ only in the second flag, so that flag outranks the first; rows two and
// three show the first outranking the third. Success needs a true result, not merely the absence
// of flags.
TEST(WizardTexts, VerdictTakesTheFirstMatchingRow) {
    struct Case {
        LinkFlags flags;
        bool result;
        const char* verdict;
    };
    const Case cases[] = {
        {{true, true, true, false}, false, "パソコンとザウルスの間で通信ができません"},
        {{true, false, true, false}, false, "転送を中断しました"},
        {{false, false, true, false}, false, "通信異常が発生しました"},
        {{false, false, false, false}, true, "転送は正常に終了しました"},
        // A transfer that failed without a flag (the port would not open) is no success.
        {{false, false, false, false}, false, "通信異常が発生しました"},
        {{false, false, false, true}, false, "通信異常が発生しました"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wizard_verdict_text(wizard_verdict(c.flags, c.result)),
                  QString::fromUtf8(c.verdict));
}

// Characters of a received file that could not be converted are counted after the verdict.
TEST(WizardTexts, TheVerdictCountsUnconvertedCharactersOnlyWhenThereAreAny) {
    // The count follows a full-width space. Zero must give the same text as the call without a
    // count.
    EXPECT_EQ(wizard_verdict_text(WizardVerdict::kDone, 3),
              QStringLiteral("転送は正常に終了しました　変換できない文字 3"));
    EXPECT_EQ(wizard_verdict_text(WizardVerdict::kDone, 0),
              QStringLiteral("転送は正常に終了しました"));
}

} // namespace
} // namespace korinte
