#pragma once

#include "link/failure.h"
#include <QString>

namespace korinte {

class MonitorView;
class SerialChannel;

// Text-mode data communication over the cable: lines ended by CR LF, one Ctrl-Z at the end, with
// XON/XOFF flow control. Both open the port themselves and close it when they end.
//
// Each returns false when the port could not be opened (init_port has shown why), when the user
// cancelled or the wait for the device failed (see the link flags), or when a file could not be
// read or written: then the cause has been shown and, if error is given, is stored there, and no
// link flag is set.

// Sends the text file at path line by line, then the Ctrl-Z two seconds after the last line.
bool send_data_text(SerialChannel& channel, MonitorView& monitor, const QString& path,
                    Failure* error = nullptr);

// Stores everything the device sends, except its closing Ctrl-Z, in a new file at path.
bool receive_data_text(SerialChannel& channel, MonitorView& monitor, const QString& path,
                       Failure* error = nullptr);

} // namespace korinte
