#pragma once

#include <QString>
#include <QStringList>

namespace korinte::cli {

// Where a setting of the line came from, for a message that names it.
enum class SettingSource {
    kOption,       // given on the command line
    kSettingsFile, // read from the settings file
    kDefault,      // no settings file: the program's default
};

// The line a command used when the device stayed silent.
struct LineInUse {
    QString port;   // "COM1", or the path given with --port
    QString device; // the device file that was opened
    SettingSource port_from = SettingSource::kDefault;
    bool default_device = false; // COMn has no link, so it is the system's own default node
    bool machine_uart = false;   // device is a UART of this machine (/dev/ttyS*), not an adapter
    int baud = 9600;
    bool infrared = false;
    SettingSource speed_from = SettingSource::kDefault;
    QString settings_path; // the settings file, named when a setting came from it
};

// What to check after "the device did not answer", one line each, in the user's language.
QStringList no_answer_hints(const LineInUse& line);

} // namespace korinte::cli
