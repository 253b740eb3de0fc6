/*
 * Turns a command's response into the text for the bench's status box: a fixed word for most
 * kinds, otherwise text made from the one field of the response that the kind uses.
 */
#include "ui/bench_response_text.h"

#include "link/cp932.h"

namespace korinte {

QString bench_response_text(const BenchResponse& response) {
    switch (response.kind) {
    case BenchResponseKind::kCleared:
        return {};
    case BenchResponseKind::kExchangeName:
        // Latin-1 maps each byte to one character, so no byte is lost or joined with its
        // neighbour; the device's answer below is decoded as CP932, where two bytes can form one
        // character.
        return QString::fromLatin1(response.bytes);
    case BenchResponseKind::kDeviceAnswer:
        return from_cp932(response.bytes);
    case BenchResponseKind::kFileName:
        return response.name;
    case BenchResponseKind::kListingBlock:
        // Block 3 shows as " 3", with a leading space.
        return QLatin1Char(' ') + QString::number(response.block);
    case BenchResponseKind::kListingEnd:
        return QStringLiteral("-1");
    case BenchResponseKind::kListed:
        return QStringLiteral("取得完了");
    case BenchResponseKind::kFetched:
        return QStringLiteral("OK");
    case BenchResponseKind::kNotFound:
        return QStringLiteral("Not Found");
    case BenchResponseKind::kBadRequest:
        return QStringLiteral("BAD request");
    case BenchResponseKind::kRefusedAgain:
        return QStringLiteral("ANG_ret");
    case BenchResponseKind::kSending:
        return QStringLiteral("Send File");
    case BenchResponseKind::kSent:
        return QStringLiteral("Send OK");
    case BenchResponseKind::kDeleted:
        return QStringLiteral("Delete OK");
    case BenchResponseKind::kReceived:
        return QStringLiteral("Receive OK");
    case BenchResponseKind::kBackingUp:
        return QStringLiteral("Backup");
    case BenchResponseKind::kBackedUp:
        return QStringLiteral("Backup OK");
    case BenchResponseKind::kRestoring:
        return QStringLiteral("Restore");
    case BenchResponseKind::kRestored:
        return QStringLiteral("Restore OK");
    }
    // Reached only by a value that has no case above; the box is then emptied.
    return {};
}

// Separate from the kNotFound text above: changing one leaves the other as it is.
QString not_found_line_text() {
    return QStringLiteral("Not Found");
}

} // namespace korinte
