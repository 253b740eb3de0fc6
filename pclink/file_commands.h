#pragma once

#include "link/failure.h"
#include "pclink/listed_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korinte {

class MonitorView;
class PcLinkView;
class SerialChannel;

// What an operation on the device gives back: whether the device did what was asked, what it
// sent back, and when it did not, why. Each operation begins the channel's failure record
// afresh, so the channel's failure() after it is this operation's too.
template <typename Value> struct DeviceResult {
    bool ok = false;
    Value value{};
    Failure failure; // FailureCause::kNone when ok
};

// The device's answer to a check or a delete.
struct DeviceAnswer {
    bool received = false; // the exchange ran to its end; otherwise failure says why not
    QByteArray payload;    // of the answer frame; "AFV" + the file's listing line for a check
};

// The listing of drive for pattern (CFF, then RFF): the lines go to the file list of view and
// into response_path, and come back parsed, in the device's order. A drive or pattern the
// device has nothing for fails with kNotFound; a listing the device refuses (a CAN-marked
// "ANG") with kRefused.
DeviceResult<QList<ListedFile>> list_files(SerialChannel& channel, PcLinkView& view,
                                           MonitorView& monitor, const QString& response_path,
                                           const QByteArray& drive, const QByteArray& pattern);

// Whether the device has a file (CFV, then RFV). ok when it answers "AFV"; "ANG" fails with
// kNotFound, or kRefused when the device closed it with a CAN; any other answer with kRefused.
DeviceResult<DeviceAnswer> check_file(SerialChannel& channel, PcLinkView& view,
                                      MonitorView& monitor, const QByteArray& drive,
                                      const QByteArray& name);

// Deletes a device file (CFC, then RFC). A refusal ("ANG", "DER") fails with kRefused, which
// is recorded on the channel too.
DeviceResult<DeviceAnswer> delete_file(SerialChannel& channel, PcLinkView& view,
                                       MonitorView& monitor, const QByteArray& drive,
                                       const QByteArray& name);

} // namespace korinte
