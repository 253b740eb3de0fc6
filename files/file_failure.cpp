#include "files/file_failure.h"

#include <QDir>
#include <QFileDevice>

namespace korinte {

QString save_error_message(const QString& cause) {
    return QStringLiteral("ファイルの保存でエラーが発生しました\n　要因 = ") + cause;
}

QString read_error_message(const QString& path, const QString& cause) {
    return QStringLiteral("ファイルの読み込みでエラーが発生しました：") + path +
           QStringLiteral("\n　要因 = ") + cause;
}

QString file_failure_text(const QString& what, const QString& path, const QString& cause) {
    return what + QStringLiteral("：") + QDir::toNativeSeparators(path) + QLatin1Char('\n') + cause;
}

QString file_error_cause(const QFileDevice& file) {
    return file.errorString() + QStringLiteral(" (") +
           QString::number(static_cast<int>(file.error())) + QLatin1Char(')');
}

QString status_line_of(const QString& message) {
    const QString first = message.section(QLatin1Char('\n'), 0, 0);
    return first.startsWith(QStringLiteral("■")) ? first : QStringLiteral("■") + first;
}

} // namespace korinte
