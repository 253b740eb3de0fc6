/*
 * Builds the error document as indented JSON text; an empty cause becomes null, so the key is
 * still there, while an empty message stays an empty string.
 */
#include "cli/json_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace korinte::cli {

QString error_json(const QString& message, const QString& cause, int exit_code) {
    const QJsonObject error{
        {QStringLiteral("message"), message},
        {QStringLiteral("cause"), cause.isEmpty() ? QJsonValue() : QJsonValue(cause)},
    };
    const QJsonObject document{{QStringLiteral("error"), error},
                               {QStringLiteral("exit_code"), exit_code}};
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
}

} // namespace korinte::cli
