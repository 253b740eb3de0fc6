/*
 * Asks the device for every file on one drive and sorts the answer into listed, absent or failed,
 * so a caller can tell a missing drive from a broken exchange.
 */
#include "backup/drive_listing.h"

#include "pclink/device_operations.h"

#include <QSet>
#include <algorithm>

namespace korinte {

namespace {

// A blank line, or one with nothing but spaces before its full stop, names no file.
bool names_a_file(const QByteArray& line) {
    // An empty line leaves base empty, and any_of over nothing is false.
    const QByteArray base = line.left(8);
    return std::any_of(base.begin(), base.end(), [](char c) { return c != ' '; });
}

} // namespace

DriveListing list_drive(DeviceOperations& device, const QString& response_path,
                        const QByteArray& drive) {
    DriveListing listing;
    const DeviceResult<QList<ListedFile>> listed =
        device.list(drive, QByteArrayLiteral("*.*"), response_path);
    // The state starts as Failed, so only the Not Found cause has to change it.
    if (!listed.ok) {
        listing.failure = listed.failure;
        if (listed.failure.cause == FailureCause::kNotFound)
            listing.state = DriveListing::State::Absent;
        return listing;
    }
    QSet<QByteArray> seen;
    for (const ListedFile& file : listed.value) {
        // The first row for a device name wins.
        if (!names_a_file(file.line) || seen.contains(file.device_name))
            continue;
        seen.insert(file.device_name);
        listing.files.append(file);
    }
    listing.state = DriveListing::State::Listed;
    return listing;
}

} // namespace korinte
