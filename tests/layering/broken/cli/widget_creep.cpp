// A command-line file that reaches for widgets; never compiled.
#include "cli/cli_program.h"
#include "platform/qt_serial_port.h"
#include "platform_widgets/widget_dialogs.h"
#include "session/session.h"
#include "ui/frm_tevo.h"
#include <QFile>
#include <QSerialPortInfo>
#include <QWidget>
#include <QtGui/QGuiApplication>
#include <QtSerialPort/QSerialPort>
