// datacomm/ may see the one interface of pclink/ that the runner calls, nothing else of it.
#include "pclink/data_communication.h"
#include "pclink/upload.h"
#include "platform/qt_serial_port.h"
