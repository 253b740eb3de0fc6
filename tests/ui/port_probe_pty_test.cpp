#include "platform/folder_port_setup.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"
#include "tests/platform/pty_pair.h"
#include "tests/support/virtual_world.h"
#include "tests/ui/window_fixture.h"
#include "ui/frm_tevo.h"

#include <QSocketNotifier>

namespace korinte::testing {
namespace {

// The environment panel's port test on the real serial port: COM2 is a pseudo-terminal whose far
// end answers the modem probe, every other port links to nothing.
TEST(PortTestOnPseudoTerminal, ReportsTheModemThatAnswersOk) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    DosDevices devices;
    for (int n = 1; n <= 8; ++n)
        ASSERT_TRUE(devices.link(n, n == 2 ? pty.slave_path()
                                           : devices.path(QStringLiteral("absent%1").arg(n))));
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(devices.path(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));

    QByteArray heard;
    QSocketNotifier modem(pty.master(), QSocketNotifier::Read);
    QObject::connect(&modem, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(pty.master(), buffer, sizeof buffer);
        if (n <= 0)
            return;
        heard.append(buffer, static_cast<qsizetype>(n));
        if (heard.contains("ATV1\r\n"))
            pty.write_master("ATV1\r\r\nOK\r\n");
    });

    QtEventPump pump;
    QtSerialPort port(pump, devices.settings_folder());
    QtOneShotTimer timer;
    SystemClock clock;
    RecordingDialogs dialogs;
    FolderPortSetup port_setup(devices.settings_folder());
    frm_tevo window(WindowServices{port, pump, clock, timer, dialogs, devices.settings_folder(),
                                   data.path() + QLatin1Char('/')},
                    port_setup);
    window.set_end_handler([] {});
    window.show_panel(QStringLiteral("ENV"));
    window.env_panel()->cmd_env(1)->click();

    EXPECT_EQ(
        items_of(window.env_panel()->lst_port()),
        (QStringList{"COM1 は使えません", "COM2 はモデムが接続されています", "COM3 は使えません",
                     "COM4 は使えません", "COM5 は使えません", "COM6 は使えません"}));
    EXPECT_TRUE(heard.contains("ATV1\r\n"));
    EXPECT_FALSE(port.is_open());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(window.env_panel()->cmd_test()->isEnabled());
}

} // namespace
} // namespace korinte::testing

namespace korinte::testing {
namespace {

// A COM port whose device the system does not list as a serial port (a UART node with no UART
// behind it) is reported unusable and never opened: the probe never reaches its far end. A
// pseudo-terminal stands in for the node, so no real UART is touched.
TEST(PortTestOnPseudoTerminal, APortTheSystemDoesNotListIsNeverOpened) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    DosDevices devices;
    for (int n = 1; n <= 8; ++n)
        ASSERT_TRUE(devices.link(n, n == 1 ? pty.slave_path()
                                           : devices.path(QStringLiteral("absent%1").arg(n))));
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(devices.path(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));

    QtEventPump pump;
    QtSerialPort port(pump, devices.settings_folder());
    const QString unlisted = QFileInfo(pty.slave_path()).canonicalFilePath();
    QStringList asked;
    port.set_presence_check([&](const QString& path) {
        asked << path;
        return path != unlisted;
    });
    QtOneShotTimer timer;
    SystemClock clock;
    RecordingDialogs dialogs;
    FolderPortSetup port_setup(devices.settings_folder());
    frm_tevo window(WindowServices{port, pump, clock, timer, dialogs, devices.settings_folder(),
                                   data.path() + QLatin1Char('/')},
                    port_setup);
    window.set_end_handler([] {});
    window.show_panel(QStringLiteral("ENV"));
    window.env_panel()->cmd_env(1)->click();

    EXPECT_EQ(items_of(window.env_panel()->lst_port()).value(0),
              QStringLiteral("COM1 は使えません"));
    EXPECT_TRUE(asked.contains(unlisted));
    EXPECT_TRUE(pty.read_master(6, std::chrono::milliseconds(300)).isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // init_port names the device and calls it missing.
    const OpenResult opened = port.open(1, LineSettings{});
    EXPECT_EQ(opened.cause, OpenResult::Cause::Missing);
    EXPECT_EQ(opened.device, unlisted);
    EXPECT_FALSE(port.is_open());
}

} // namespace
} // namespace korinte::testing
