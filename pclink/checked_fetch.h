#pragma once

#include "files/file_digest.h"
#include "files/staged_file.h"
#include "pclink/device_result.h"
#include "pclink/listed_file.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korinte {

class DeviceOperations;

// One device file fetched into a staged file and checked against its listing line: it takes
// its name (with the listed date as its modification time) only when it arrived with the size
// the listing gave; otherwise what arrived is given up as the staged file decides.
struct CheckedFetch {
    enum class End {
        kWhole,         // under its name
        kNotFetched,    // the device did not send it: failure says why
        kUnreadable,    // what arrived cannot be read back for its digest
        kSizeDiffers,   // the device sent other than the listed size
        kNotPutInPlace, // the PC did not take it under its name: error says why
    };
    End end = End::kNotFetched;
    Failure failure;                  // the device's, for kNotFetched
    qint64 arrived = 0;               // bytes that arrived
    std::optional<FileDigest> digest; // of what arrived, when asked for and it reads
    QString error;                    // the system's reason, for kNotPutInPlace
    StagedFile::GiveUp leftover;      // what became of what arrived, when not whole

    bool whole() const { return end == End::kWhole; }
};

// staged must be prepared. name is the device name to ask for (listed names it in its listing);
// with_digest reads what arrived for its SHA-256 before it is checked, whatever the end.
CheckedFetch fetch_checked(DeviceOperations& device, const QByteArray& drive,
                           const QByteArray& name, const ListedFile& listed, StagedFile& staged,
                           bool with_digest);

} // namespace korinte
