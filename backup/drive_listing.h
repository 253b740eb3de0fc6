#pragma once

#include "link/failure.h"
#include "pclink/listed_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korinte {

class DeviceOperations;

// The outcome of listing one drive with CFF and RFF "*.*".
struct DriveListing {
    enum class State { Listed, Absent, Failed };
    State state = State::Failed;
    QList<ListedFile> files; // in the device's order; a name listed twice is kept once
    Failure failure;         // why it failed: this listing's own cause
};

// Lists one drive (drive as the device spells it, "S1:") the way the bench's RFF command does:
// the listing goes into response_path. A drive the device
// answers Not Found for is Absent; Failed when the exchange broke off (cancel, time-out, a
// refused command) or the response file could not be written. The port must be open.
DriveListing list_drive(DeviceOperations& device, const QString& response_path,
                        const QByteArray& drive);

} // namespace korinte
