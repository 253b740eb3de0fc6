// ui/ reaches the platform through services/ and the device through its operations.
#include "pclink/upload.h"
#include "platform/qt_serial_port.h"
#include "platform/port_names.h"
#include "platform/serial_port_list.h"
#include "platform/support_log.h"
#include "services/serial_port.h"
#include <QSvgRenderer>
#include <QTest>
