#include "datacomm/wizard_texts.h"

#include "link/failure.h"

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
    static const Entry table[] = {
        {wizard_kind::kReceive, "送信したい機能"},
        {wizard_kind::kPcLink, "パソコンリンク"},
        {wizard_kind::kHandwrittenMemo, "手書きメモ"},
        {wizard_kind::kBusinessCards, "名刺管理"},
        {wizard_kind::kReport, "レポート（または自由帳）"},
        {wizard_kind::kSchedule, "スケジュール"},
        {wizard_kind::kTelephoneBook, "電話帳１（または電話帳２）"},
        {wizard_kind::kPcLinkB, "パソコンリンク"},
    };
    for (const auto& entry : table) {
        if (kind.compare(entry.kind, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(entry.name);
    }
    return device_receives(mode) ? QStringLiteral("受信したい機能")
                                 : QStringLiteral("送信したい機能");
}

QString wizard_instructions(const QString& kind, int mode) {
    QStringList lines;
    lines << QStringLiteral("１．ザウルスの画面を【") + wizard_function_name(kind, mode) +
                 QStringLiteral("】") + QStringLiteral("にして下さい。");
    lines << QStringLiteral(
        "２．ザウルスのメニューキーに３回タッチして【オプション】にタッチして下さい。");
    if (mode == kTextSend || mode == kTextReceive)
        lines << QStringLiteral("３．ｵﾌﾟｼｮﾝﾎﾟｰﾄ15での通信にタッチして下さい。");
    else
        lines << QStringLiteral("３．光通信にタッチして下さい。");
    if (device_receives(mode)) {
        lines << QStringLiteral("４．受信選択（追加受信）にタッチして下さい。")
              << QStringLiteral("５．実行にタッチして下さい。")
              << QStringLiteral("６．開始(G)をクリックして下さい。");
    } else {
        lines << QStringLiteral("４．送信選択で送信したい範囲にタッチして下さい。")
              << QStringLiteral("５．開始(G)をクリックした後、ザウルスの実行にタッチして下さい。");
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString wizard_verdict(const LinkFlags& flags, bool result) {
    if (flags.timed_out)
        return no_answer_status();
    if (flags.cancel_requested)
        return cancelled_status();
    if (flags.link_failed || !result)
        return QStringLiteral("通信異常が発生しました");
    return QStringLiteral("転送は正常に終了しました");
}

} // namespace korinte
