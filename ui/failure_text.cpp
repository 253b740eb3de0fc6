/*
 * Puts failures into the words shown to the user. A Failure is first resolved to its port or file
 * part, and a file problem is worded by the action that failed. The bench's status line is chosen
 * by cause instead, and takes only the first line of the longer message when a file is to blame.
 */
#include "ui/failure_text.h"

#include "ui/port_message_text.h"

#include <QDir>

namespace korinte {

namespace {

QString save_error_message(const QString& cause) {
    return QStringLiteral("ファイルの保存でエラーが発生しました\n　要因 = %1").arg(cause);
}

// What failed with which file, and why: "what：path" and the cause on a second line.
QString what_with_file(const QString& what, const QString& path, const QString& cause) {
    // Shows the path with the platform's separators: C:/a.txt reads C:\a.txt on Windows.
    return what + QStringLiteral("：") + QDir::toNativeSeparators(path) + QLatin1Char('\n') + cause;
}

} // namespace

QString file_problem_message(const FileProblem& problem) {
    const QString& path = problem.path;
    const QString& cause = problem.cause;
    switch (problem.action) {
    case FileAction::kSave:
        return save_error_message(cause);
    case FileAction::kSaveChecked:
        return save_error_message(QLatin1Char(' ') + cause);
    case FileAction::kMakeFolder:
        // The folder's path takes the place of the cause, so problem.cause is not shown here.
        return save_error_message(QStringLiteral("フォルダを作れません：") + path);
    case FileAction::kRead:
        // Both values go into one arg call: chained calls would replace a "%2" inside the path
        // with the cause.
        return QStringLiteral("ファイルの読み込みでエラーが発生しました：%1\n　要因 = %2")
            .arg(path, cause);
    case FileAction::kFind:
        // Upper case is for display only; problem.path keeps its spelling.
        return QStringLiteral("指定されたファイル：%1が見つかりません").arg(path.toUpper());
    case FileAction::kFindSelected:
        return QStringLiteral("■選択されたファイルが見つかりません ") + path;
    case FileAction::kEncodeName:
        return QStringLiteral("■ファイル名「%1」はザウルスの文字コード（シフトJIS）で表せません。\n"
                              "　ファイル名を変更して下さい。")
            .arg(path);
    case FileAction::kReadSendFile:
        return what_with_file(QStringLiteral("送信ファイルを読めません"), path, cause);
    case FileAction::kCopyToWorkFile:
        return what_with_file(QStringLiteral("送信ファイルを作業ファイルにコピーできません"), path,
                              cause);
    case FileAction::kPrepareWorkFile:
        return what_with_file(QStringLiteral("作業ファイルを準備できません"), path, cause);
    case FileAction::kReadWorkFile:
        return what_with_file(QStringLiteral("作業ファイルを読めません"), path, cause);
    case FileAction::kSendFileTooLarge:
        return what_with_file(QStringLiteral("送信ファイルが大きすぎます"), path,
                              QStringLiteral("%1 ﾊﾞｲﾄ").arg(problem.size));
    case FileAction::kCreateReceived:
        return what_with_file(QStringLiteral("受信ファイルを作成できません"), path, cause);
    case FileAction::kWriteReceived:
        return what_with_file(QStringLiteral("受信ファイルに書き込めません"), path, cause);
    // Without a cause, path alone fills the cause line; with one, the cause follows on a line of
    // its own.
    case FileAction::kKeepCopy:
        return save_error_message(cause.isEmpty() ? path
                                                  : path + QStringLiteral("\n　要因 = ") + cause);
    }
    return cause;
}

// A port problem wins when both parts are set; with neither the message is empty.
QString failure_message(const Failure& failure) {
    if (failure.port)
        return init_port_message(failure.port->port_number, failure.port->result);
    if (failure.file)
        return file_problem_message(*failure.file);
    return {};
}

QString device_cause_text(FailureCause cause) {
    switch (cause) {
    case FailureCause::kCancelled:
        return QStringLiteral("中断");
    case FailureCause::kTimedOut:
        return QStringLiteral("応答なし");
    case FailureCause::kNotFound:
        return QStringLiteral("ザウルスにありません");
    case FailureCause::kRefused:
        return QStringLiteral("ザウルスが拒否しました");
    // These causes get no words here and return an empty string; port and file details come from
    // failure_message.
    case FailureCause::kNone:
    case FailureCause::kPortFailed:
    case FailureCause::kFileError:
        break;
    }
    return {};
}

QString cancelled_status() {
    return QStringLiteral("転送を中断しました");
}

QString no_answer_status() {
    return QStringLiteral("パソコンとザウルスの間で通信ができません");
}

// Keeps the text before the first line break and adds the ■ mark unless it is already there.
// "A\nB" becomes "■A", and "■A\nB" also becomes "■A".
QString status_line_of(const QString& message) {
    const QString first = message.section(QLatin1Char('\n'), 0, 0);
    return first.startsWith(QStringLiteral("■")) ? first : QStringLiteral("■") + first;
}

QString bench_failure_status(const Failure& failure) {
    switch (failure.cause) {
    case FailureCause::kTimedOut:
        return no_answer_status();
    case FailureCause::kCancelled:
        return cancelled_status();
    case FailureCause::kPortFailed:
        return QStringLiteral("■シリアルポートを開けません");
    case FailureCause::kFileError:
        // Relies on failure.file being filled in, since the cause alone carries no text; the cause
        // on the message's second line is dropped.
        return status_line_of(failure_message(failure));
    case FailureCause::kNone:
    case FailureCause::kRefused:
    case FailureCause::kNotFound:
        break;
    }
    // Shared by refusals, files not found and failures without a cause.
    return QStringLiteral("■ザウルスが要求を受け付けませんでした");
}

} // namespace korinte
