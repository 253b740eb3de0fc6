#pragma once

#include <QString>

namespace korinte {

// A file on the PC that could not be written, with the platform's reason.
inline QString save_error_message(const QString& cause) {
    return QStringLiteral("ファイルの保存でエラーが発生しました\n　要因 = ") + cause;
}

// A file on the PC that could not be read, with the platform's reason.
inline QString read_error_message(const QString& path, const QString& cause) {
    return QStringLiteral("ファイルの読み込みでエラーが発生しました：") + path +
           QStringLiteral("\n　要因 = ") + cause;
}

} // namespace korinte
