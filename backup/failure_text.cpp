/*
 * Words a failure in Japanese, from two separate sources: the device's cause code, or the PC file
 * problem that a Failure may carry. Both functions answer with an empty string when their source
 * has nothing to say.
 */
#include "backup/failure_text.h"

#include "services/core_text.h"

#include <QDir>

namespace korinte {

QString device_cause_text(FailureCause cause) {
    switch (cause) {
    case FailureCause::kCancelled:
        return core_text("中断");
    case FailureCause::kTimedOut:
        return core_text("応答なし");
    case FailureCause::kNotFound:
        return core_text("ザウルスにありません");
    case FailureCause::kRefused:
        return core_text("ザウルスが拒否しました");
    case FailureCause::kNone:
    case FailureCause::kPortFailed:
    case FailureCause::kFileError:
        break;
    }
    // The switch has no default label, so a compiler that checks enum switches can point out a
    // newly added cause.
    return {};
}

QString recorded_file_failure(const Failure& failure) {
    if (!failure.file)
        return {};
    const FileProblem& problem = *failure.file;
    const QString& path = problem.path;
    const QString& cause = problem.cause;
    switch (problem.action) {
    case FileAction::kSave:
        return core_text("ファイルの保存でエラーが発生しました\n　要因 = %1").arg(cause);
    case FileAction::kRead:
        // Both values go in with one arg call: chained calls would take a "%2" inside the path for
        // the place of the cause.
        return core_text("ファイルの読み込みでエラーが発生しました：%1\n　要因 = %2")
            .arg(path, cause);
    case FileAction::kFind:
        return core_text("指定されたファイル：%1が見つかりません").arg(path.toUpper());
    case FileAction::kEncodeName:
        return core_text("■ファイル名「%1」はザウルスの文字コード（シフトJIS）で表せません。\n"
                         "　ファイル名を変更して下さい。")
            .arg(path);
    // The bench's and the data transfer's own files, which a backup never touches: the path
    // and the system's cause.
    case FileAction::kSaveChecked:
    case FileAction::kMakeFolder:
    case FileAction::kFindSelected:
    case FileAction::kReadSendFile:
    case FileAction::kCopyToWorkFile:
    case FileAction::kPrepareWorkFile:
    case FileAction::kReadWorkFile:
    case FileAction::kSendFileTooLarge:
    case FileAction::kCreateReceived:
    case FileAction::kWriteReceived:
    case FileAction::kKeepCopy:
        break;
    }
    // The actions without a wording of their own end here.
    return QDir::toNativeSeparators(path) + QLatin1Char('\n') + cause;
}

} // namespace korinte
