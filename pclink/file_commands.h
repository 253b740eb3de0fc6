#pragma once

#include "pclink/device_result.h"
#include "pclink/listed_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korinte {

class MonitorView;
class PcLinkView;
class SerialChannel;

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
