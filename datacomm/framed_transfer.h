#pragma once

#include "link/failure.h"
#include <QString>

namespace korinte {

class MonitorView;
class SerialChannel;
struct Paths;

// Framed data communication over infrared: the file travels in numbered blocks of 512 bytes and
// an end block numbered 65535. Both open the port without flow control and close it when they end.
//
// Each returns false when the port could not be opened (init_port has shown why), when the link
// gave up, was cancelled or refused by the device (see the link flags), or when a file could not
// be read or written: then the cause has been shown and, if error is given, is stored there, and
// no link flag is set.

// Sends the file at path. The response file is the work copy: it is replaced by the file's data
// and its end mark 1A 0D 0A, without a leading "ZRS" header line; the file at path is not changed.
bool send_data_framed(SerialChannel& channel, MonitorView& monitor, const Paths& paths,
                      const QString& path, Failure* error = nullptr);

// Stores the payload of every block, end block included, in arrival order in a new file at path.
bool receive_data_framed(SerialChannel& channel, MonitorView& monitor, const QString& path,
                         Failure* error = nullptr);

} // namespace korinte
