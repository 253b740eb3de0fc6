// A platform file that reaches for widgets and up into the logic; never compiled.
#pragma once

#include "link/wire_log.h"
#include "services/serial_port.h"
#include "session/session.h"
#include <QMessageBox>
#include <QSerialPort>
