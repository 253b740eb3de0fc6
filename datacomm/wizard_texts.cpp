/*
 * Builds the texts shown around a data transfer: the steps to follow on the device and the closing
 * verdict. The mode is named from the PC's side, so device_receives() turns it round; the fallback
 * function name and the last steps depend on it. Nothing is kept between calls.
 */
#include "datacomm/wizard_texts.h"

#include "link/failure.h"
#include "services/core_text.h"

#include <QStringList>

namespace korinte {

namespace {

bool device_receives(int mode) {
    return mode == kTextSend || mode == kFramedSend;
}

} // namespace

QString wizard_function_name(const QString& kind, int mode) {
    struct Entry {
        QLatin1String kind;
        const char* name;
    };
    // QT_TRANSLATE_NOOP only marks a name for the translation tools; core_text is applied to it on
    // each call. A match here wins over mode.
    static const Entry table[] = {
        {wizard_kind::kReceive, QT_TRANSLATE_NOOP("korinte", "送信したい機能")},
        {wizard_kind::kPcLink, QT_TRANSLATE_NOOP("korinte", "パソコンリンク")},
        {wizard_kind::kHandwrittenMemo, QT_TRANSLATE_NOOP("korinte", "手書きメモ")},
        {wizard_kind::kBusinessCards, QT_TRANSLATE_NOOP("korinte", "名刺管理")},
        {wizard_kind::kReport, QT_TRANSLATE_NOOP("korinte", "レポート（または自由帳）")},
        {wizard_kind::kSchedule, QT_TRANSLATE_NOOP("korinte", "スケジュール")},
        {wizard_kind::kTelephoneBook, QT_TRANSLATE_NOOP("korinte", "電話帳１（または電話帳２）")},
        {wizard_kind::kPcLinkB, QT_TRANSLATE_NOOP("korinte", "パソコンリンク")},
    };
    for (const auto& entry : table) {
        if (kind.compare(entry.kind, Qt::CaseInsensitive) == 0)
            return core_text(entry.name);
    }
    // For an unknown kind, modes 1 and 5 name the function that is to receive, other modes the one
    // that is to send.
    return device_receives(mode) ? core_text("受信したい機能") : core_text("送信したい機能");
}

QString wizard_instructions(const QString& kind, int mode) {
    QStringList lines;
    lines << core_text("１．ザウルスの画面を【%1】にして下さい。")
                 .arg(wizard_function_name(kind, mode));
    lines << core_text(
        "２．ザウルスのメニューキーに３回タッチして【オプション】にタッチして下さい。");
    if (mode == kTextSend || mode == kTextReceive)
        lines << core_text("３．ｵﾌﾟｼｮﾝﾎﾟｰﾄ15での通信にタッチして下さい。");
    else
        lines << core_text("３．光通信にタッチして下さい。");
    if (device_receives(mode)) {
        lines << core_text("４．受信選択（追加受信）にタッチして下さい。")
              << core_text("５．実行にタッチして下さい。")
              << core_text("６．開始(G)をクリックして下さい。");
    } else {
        // Here the PC is started before the device sends; when the device receives, its own step
        // comes first and the PC's start last.
        lines << core_text("４．送信選択で送信したい範囲にタッチして下さい。")
              << core_text("５．開始(G)をクリックした後、ザウルスの実行にタッチして下さい。");
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString wizard_verdict(const LinkFlags& flags, bool result) {
    if (flags.timed_out)
        return no_answer_status();
    if (flags.cancel_requested)
        return cancelled_status();
    // A file failure sets no link flag, so it is recognised by result alone.
    if (flags.link_failed || !result)
        return core_text("通信異常が発生しました");
    return core_text("転送は正常に終了しました");
}

} // namespace korinte
