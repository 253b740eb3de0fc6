#pragma once

#include "services/clock.h"
#include "services/event_pump.h"
#include "services/one_shot_timer.h"
#include "services/serial_port.h"

#include <QString>

namespace korinte {

// The services one program runs on, apart from its dialogs: the port the link talks through,
// the event pump, the clock, the time-out timer, and the two folders. A program makes the real
// ones once (platform/platform_services.h); the tests' virtual world fakes them.
struct ServiceSet {
    SerialPort& port;
    EventPump& pump;
    Clock& clock;
    OneShotTimer& tim_out;
    QString settings_folder;
    QString working_folder;
};

} // namespace korinte
