// datacomm/ sees nothing of pclink/: the runner above both starts the wizard.
#include "pclink/upload.h"
#include "platform/qt_serial_port.h"
