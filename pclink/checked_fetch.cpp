/*
 * Fetches a device file into a staged file and lets it take its name only after the transfer,
 * digest and size checks pass in that order; every other end gives the staged file up.
 */
#include "pclink/checked_fetch.h"

#include "pclink/device_operations.h"

#include <QFileInfo>

namespace korinte {

CheckedFetch fetch_checked(DeviceOperations& device, const QByteArray& drive,
                           const QByteArray& name, const ListedFile& listed, StagedFile& staged,
                           bool with_digest) {
    CheckedFetch fetched;
    const DeviceStatus status = device.fetch(drive, name, staged.path());
    // Read even after a failed fetch, so the caller gets the digest of a partial file.
    if (with_digest)
        fetched.digest = file_digest(staged.path());
    fetched.arrived = fetched.digest ? fetched.digest->size : QFileInfo(staged.path()).size();
    if (!status.ok) {
        fetched.end = CheckedFetch::End::kNotFetched;
        fetched.failure = status.failure;
    } else if (with_digest && !fetched.digest) {
        fetched.end = CheckedFetch::End::kUnreadable;
    } else if (listed.size >= 0 && fetched.arrived != listed.size) {
        fetched.end = CheckedFetch::End::kSizeDiffers;
    } else {
        // Without a readable listed date an invalid QDateTime is passed on.
        const std::optional<QDateTime> date = listed_date_time(listed.date);
        if (staged.put_in_place(date ? listed_date_on_this_pc(*date) : QDateTime())) {
            fetched.end = CheckedFetch::End::kWhole;
            return fetched;
        }
        fetched.end = CheckedFetch::End::kNotPutInPlace;
        fetched.error = staged.error_string();
    }
    fetched.leftover = staged.give_up();
    return fetched;
}

} // namespace korinte
