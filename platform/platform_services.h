#pragma once

#include "link/wire_log.h"
#include "platform/folder_port_setup.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"
#include "services/service_set.h"

#include <QString>

namespace korinte {

// The real services of one program, made once: the event pump, the Qt serial port with the
// support log's wire port over it, the time-out timer and the clock, for the given folders, and
// the environment panel's port setup in the settings folder.
// The window, korinte-cli and the bench each hold one and give its services() to their session.
class PlatformServices {
public:
    PlatformServices(const QString& settings_folder_path, const QString& working_folder_path);
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    // The services with the link talking through the wire port.
    ServiceSet services();
    // The same with the link talking through a port of the caller's layered over the wire port
    // (korinte-cli's tracing port).
    ServiceSet services_over(SerialPort& port);

    QtEventPump pump;
    QtSerialPort serial_port;
    WireLoggedPort wire_port;
    QtOneShotTimer tim_out;
    SystemClock clock;
    FolderPortSetup port_setup;
    const QString settings_folder;
    const QString working_folder;
};

} // namespace korinte
