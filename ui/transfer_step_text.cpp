/*
 * Puts a fixed label, chosen by the step, in front of the subject: kSending with "GAME.BAS" gives
 * "送信ファイル名：GAME.BAS". A value outside the four cases gives the bare subject.
 */
#include "ui/transfer_step_text.h"

namespace korinte {

QString transfer_step_text(TransferStep step, const QString& subject) {
    switch (step) {
    case TransferStep::kListing:
        return QStringLiteral("ファイル情報取得：") + subject;
    case TransferStep::kReceiving:
        return QStringLiteral("受信ファイル名：") + subject;
    case TransferStep::kSending:
        return QStringLiteral("送信ファイル名：") + subject;
    case TransferStep::kSavingTo:
        return QStringLiteral("受信後保存ファイル名：") + subject;
    }
    return subject;
}

} // namespace korinte
