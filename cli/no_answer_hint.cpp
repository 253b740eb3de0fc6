/*
 * Turns the line's settings into a list of checks for the user, from the device itself through
 * port and speed to the doctor command. source_text adds to the port and speed hints where each
 * value came from, so the user knows what to change.
 */
#include "cli/no_answer_hint.h"

#include "cli/cli_text.h"

namespace korinte::cli {

namespace {

QString source_text(SettingSource source, const QString& option, const QString& settings_path) {
    switch (source) {
    case SettingSource::kOption:
        return tr("from %1").arg(option);
    case SettingSource::kSettingsFile:
        return tr("from the settings file %1").arg(settings_path);
    case SettingSource::kDefault:
        break;
    }
    // Reached for kDefault, which leaves the switch by its break.
    return tr("the default, as there is no settings file");
}

} // namespace

QStringList no_answer_hints(const LineInUse& line) {
    QStringList hints;
    hints << tr("check that the device is connected and waiting in its PC Link mode");
    const QString port_source =
        source_text(line.port_from, QStringLiteral("--port"), line.settings_path);
    // The opened device is named only when it differs from the port. Both values go into one arg
    // call, so a "%2" inside a path is not taken for a placeholder.
    if (line.port == line.device)
        hints << tr("port: %1 (%2)").arg(line.port, port_source);
    else
        hints << tr("port: %1 (%2), opened as %3").arg(line.port, port_source, line.device);
    // The infrared text has its speed fixed at 9600, so line.baud is not read here.
    if (line.infrared)
        hints << tr("speed: 9600 bit/s (8O1) through the infrared adapter (%1)")
                     .arg(source_text(line.speed_from, QStringLiteral("--ir"), line.settings_path));
    else
        hints << tr("speed: %1 bit/s over the cable (%2)")
                     .arg(line.baud)
                     .arg(source_text(line.speed_from, QStringLiteral("--speed"),
                                      line.settings_path));
    // Needs both flags: a UART the user chose with a link or --port gets no adapter advice.
    if (line.default_device && line.machine_uart)
        hints << tr("%1 has no link of its own, so it is this machine's serial port %2, which "
                    "opened but where nothing answered; for a USB adapter, point %1 at it "
                    "(korinte-cli ports --assign %1 /dev/ttyUSB0)")
                     .arg(line.port, line.device);
    hints << tr("'korinte-cli doctor' checks the port and finds the connection and speed the "
                "device answers at");
    return hints;
}

} // namespace korinte::cli
