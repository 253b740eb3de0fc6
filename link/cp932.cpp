/*
 * Converts text to and from the device's bytes; without the codec, encoding gives nullopt while
 * decoding falls back to Latin-1.
 */
#include "link/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace korinte {

namespace {
constexpr char kCodecName[] = "windows-31j";
}

std::optional<QByteArray> to_cp932(const QString& text) {
    QStringEncoder encoder(kCodecName);
    if (!encoder.isValid())
        return std::nullopt;
    // encode is lazy: turning its result into a QByteArray does the work, so hasError must come
    // after.
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

QString from_cp932(const QByteArray& bytes) {
    QStringDecoder decoder(kCodecName);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

} // namespace korinte
