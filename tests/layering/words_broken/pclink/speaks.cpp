// A room that words its own failure ("転送を中断しました" here in a comment is no text).
#include "services/core_text.h"

/* A block comment with "ザウルス" is none either. */
QString refused() {
    return QStringLiteral("■ザウルスが拒否しました");
}
QString marked() {
    return core_text("gone");
}
QString wire() {
    return QStringLiteral("CFV") + QLatin1Char('"');
}
