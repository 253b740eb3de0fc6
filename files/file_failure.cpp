/*
 * Words failures of file operations as two-line texts, the failure first and its cause below, so
 * that the status line can be cut from the first line alone.
 */
#include "files/file_failure.h"
#include "services/core_text.h"

#include <QDir>
#include <QFileDevice>

namespace korinte {

QString save_error_message(const QString& cause) {
    return core_text("ファイルの保存でエラーが発生しました\n　要因 = %1").arg(cause);
}

QString read_error_message(const QString& path, const QString& cause) {
    // One arg() call fills both places, so a "%2" inside path stays literal.
    return core_text("ファイルの読み込みでエラーが発生しました：%1\n　要因 = %2").arg(path, cause);
}

QString file_failure_text(const QString& what, const QString& path, const QString& cause) {
    return core_text("%1：%2").arg(what, QDir::toNativeSeparators(path)) + QLatin1Char('\n') +
           cause;
}

QString file_error_cause(const QFileDevice& file) {
    return file.errorString() + QStringLiteral(" (") +
           QString::number(static_cast<int>(file.error())) + QLatin1Char(')');
}

QString status_line_of(const QString& message) {
    const QString first = message.section(QLatin1Char('\n'), 0, 0);
    // A line already marked is not marked twice; an empty message gives "■" alone.
    return first.startsWith(QStringLiteral("■")) ? first : QStringLiteral("■") + first;
}

} // namespace korinte
