#include "ui/wizard_text.h"

#include "ui/failure_text.h"

#include <QStringList>

namespace korinte {

QString wizard_function_name(DeviceFunction function) {
    switch (function) {
    case DeviceFunction::kTheSendingOne:
        return QStringLiteral("送信したい機能");
    case DeviceFunction::kTheReceivingOne:
        return QStringLiteral("受信したい機能");
    case DeviceFunction::kPcLink:
        return QStringLiteral("パソコンリンク");
    case DeviceFunction::kHandwrittenMemo:
        return QStringLiteral("手書きメモ");
    case DeviceFunction::kBusinessCards:
        return QStringLiteral("名刺管理");
    case DeviceFunction::kReport:
        return QStringLiteral("レポート（または自由帳）");
    case DeviceFunction::kSchedule:
        return QStringLiteral("スケジュール");
    case DeviceFunction::kTelephoneBook:
        return QStringLiteral("電話帳１（または電話帳２）");
    }
    return {};
}

QString wizard_instructions(const WizardSteps& steps) {
    QStringList lines;
    lines << QStringLiteral("１．ザウルスの画面を【%1】にして下さい。")
                 .arg(wizard_function_name(steps.function));
    lines << QStringLiteral(
        "２．ザウルスのメニューキーに３回タッチして【オプション】にタッチして下さい。");
    if (steps.infrared)
        lines << QStringLiteral("３．光通信にタッチして下さい。");
    else
        lines << QStringLiteral("３．ｵﾌﾟｼｮﾝﾎﾟｰﾄ15での通信にタッチして下さい。");
    if (steps.device_receives) {
        lines << QStringLiteral("４．受信選択（追加受信）にタッチして下さい。")
              << QStringLiteral("５．実行にタッチして下さい。")
              << QStringLiteral("６．開始(G)をクリックして下さい。");
    } else {
        lines << QStringLiteral("４．送信選択で送信したい範囲にタッチして下さい。")
              << QStringLiteral("５．開始(G)をクリックした後、ザウルスの実行にタッチして下さい。");
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString wizard_verdict_text(WizardVerdict verdict, int undecodable) {
    QString text;
    switch (verdict) {
    case WizardVerdict::kNoAnswer:
        text = no_answer_status();
        break;
    case WizardVerdict::kCancelled:
        text = cancelled_status();
        break;
    case WizardVerdict::kFailed:
        text = QStringLiteral("通信異常が発生しました");
        break;
    case WizardVerdict::kDone:
        text = QStringLiteral("転送は正常に終了しました");
        break;
    }
    if (undecodable > 0)
        text += QStringLiteral("　変換できない文字 %1").arg(undecodable);
    return text;
}

} // namespace korinte
