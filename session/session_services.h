#pragma once

#include "services/dialogs.h"
#include "services/service_set.h"

namespace korinte {

// The services a session works through; tests pass the virtual world's fakes.
struct SessionServices {
    SerialPort& port;
    EventPump& pump;
    Clock& clock;
    OneShotTimer& tim_out;
    Dialogs& dialogs;
    QString settings_folder;
    QString working_folder;
};

// A front end's session services: the program's services and the dialogs of the front end
// (message boxes for the window, kept messages for the command line, scripted answers for the
// bench).
inline SessionServices session_services(const ServiceSet& services, Dialogs& dialogs) {
    return SessionServices{services.port,          services.pump, services.clock,
                           services.tim_out,       dialogs,       services.settings_folder,
                           services.working_folder};
}

} // namespace korinte
