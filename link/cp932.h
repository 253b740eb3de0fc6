#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace korinte {

// Code page 932 (Shift_JIS as Windows writes it), the device's character set on the wire.

// The bytes of text in code page 932, or nullopt when a character has no code there.
std::optional<QByteArray> to_cp932(const QString& text);

// Text decoded from code page 932; bytes without a meaning become U+FFFD.
QString from_cp932(const QByteArray& bytes);

} // namespace korinte
