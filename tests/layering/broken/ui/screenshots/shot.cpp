// The screenshots may build a world of their own, but never borrow the command line.
#include "cli/cli_program.h"
#include "platform/qt_serial_port.h"
#include "tests/support/virtual_world.h"
#include <QTest>
