#include "datacomm/received_history.h"

#include "link/cp932.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace korinte {

namespace {

bool write_new(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = path + QStringLiteral("\n　要因 = ") + file.errorString();
        return false;
    }
    return true;
}

} // namespace

std::optional<ReceivedCopy> keep_received_data(const QString& app_dir, const QString& received,
                                               const QString& kind, const QDateTime& at,
                                               QString* error) {
    QFile source(received);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = received + QStringLiteral("\n　要因 = ") + source.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = source.readAll();
    source.close();

    QDir folder(app_dir);
    if (!folder.mkpath(QLatin1String(kReceivedFolderName)) ||
        !folder.cd(QLatin1String(kReceivedFolderName))) {
        if (error)
            *error = folder.filePath(QLatin1String(kReceivedFolderName));
        return std::nullopt;
    }
    const QString stamp = at.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString base;
    for (int n = 1;; ++n) {
        base =
            stamp + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + QLatin1Char('_') + kind;
        if (!folder.exists(base + QStringLiteral(".txt")) &&
            !folder.exists(base + QStringLiteral(".utf8.txt")))
            break;
    }
    ReceivedCopy copy;
    copy.raw_path = folder.filePath(base + QStringLiteral(".txt"));
    copy.text_path = folder.filePath(base + QStringLiteral(".utf8.txt"));
    const QString text = from_cp932(bytes);
    copy.undecodable = static_cast<int>(text.count(QChar::ReplacementCharacter));
    if (!write_new(copy.raw_path, bytes, error) || !write_new(copy.text_path, text.toUtf8(), error))
        return std::nullopt;
    return copy;
}

} // namespace korinte
