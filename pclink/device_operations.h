#pragma once

#include "pclink/command_buttons.h"
#include "pclink/device_result.h"
#include "pclink/listed_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korinte {

// What a front end may ask of the device. Drives and names are the device's own bytes (code
// page 932, "S1:", "MEMO.TXT"); PC files are named by their paths. Every operation reports its
// progress to the progress sink its implementation was given, and says how it ended in its
// result: a value, or a failure with its cause. None shows anything itself.
class DeviceOperations {
public:
    virtual ~DeviceOperations() = default;

    // The start of every exchange a front end begins: flags left by an earlier transfer (a
    // cancel, a time-out) cleared with the failure record, the port opened and input left on
    // the line by an exchange given up earlier dropped. Fails with kPortFailed when the port
    // does not open.
    virtual DeviceStatus open() = 0;

    // The listing of drive for pattern (CFF, then RFF), in the device's order; the listing also
    // goes into response_path. A drive or pattern the device has nothing for fails with
    // kNotFound, a listing the device refuses with kRefused.
    virtual DeviceResult<QList<ListedFile>> list(const QByteArray& drive, const QByteArray& pattern,
                                                 const QString& response_path) = 0;

    // Whether the device has a file (CFV, then RFV): ok with the answer ("AFV" and the file's
    // listing line); kNotFound when it has none.
    virtual DeviceResult<DeviceAnswer> check(const QByteArray& drive, const QByteArray& name) = 0;

    // Deletes a device file (CFC, then RFC); a refusal fails with kRefused.
    virtual DeviceResult<DeviceAnswer> remove(const QByteArray& drive, const QByteArray& name) = 0;

    // Fetches a device file onto the PC (CFU, then RFU) into local_path, which an earlier file
    // gives way to only when the whole file has arrived. The port must be open.
    virtual DeviceStatus fetch(const QByteArray& drive, const QByteArray& name,
                               const QString& local_path) = 0;

    // Sends the PC file at local_path into drive (CFD and the numbered blocks); opens the port
    // itself and closes it again on every path.
    virtual DeviceStatus send(const QString& local_path, const QByteArray& drive) = 0;
    // The same under the device name given rather than the PC file's own.
    virtual DeviceStatus send_as(const QString& local_path, const QByteArray& drive,
                                 const QByteArray& device_name) = 0;

    // One command packet alone, answered with the payload of the device's answer ("DOK").
    virtual DeviceResult<QByteArray> command(DeviceCommand command) = 0;
};

} // namespace korinte
