#pragma once

#include <QString>

namespace korinte {

// The data communication as the bench's two data buttons start it. Behind it the wizard guides
// the user through the device's menus and runs the transfer: over the cable as text, over
// infrared in numbered blocks. The result is that of the transfer, false when the user
// cancelled.
class DataCommunication {
public:
    virtual ~DataCommunication() = default;
    // Sends the PC file at path.
    virtual bool send_data(const QString& path, bool infrared) = 0;
    // Receives into the PC file at path.
    virtual bool receive_data(const QString& path, bool infrared) = 0;
};

} // namespace korinte
