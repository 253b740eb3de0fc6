#pragma once

#include "settings/settings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace korinte {

// Why the settings file could not be read or written, for the one message the user sees.
struct SettingsFileError {
    QString path;
    QString reason;
};

// Applies one line of the settings file: "KEY = number"; other lines change nothing.
void apply_settings_line(Settings& settings, const QByteArray& line);

// Applies every line of a settings file's text; lines end at CR or LF.
void apply_settings_text(Settings& settings, QByteArrayView text);

// The leading decimal number of a value text, rounded to the nearest integer (0 without one),
// held within the 16-bit range.
qint16 leading_number(const QByteArray& text);

// The four lines as save_settings writes them, each ended by CR LF.
QByteArray settings_file_text(const Settings& settings);

// Reads the settings file; when exists is false first creates it with the defaults
// (TYPE 0, PORT 0, SPEED 5, IR unchanged). The values read so far stay on error.
std::optional<SettingsFileError> load_settings(Settings& settings, const QString& path,
                                               bool exists);

// Replaces the settings file with the four current values.
std::optional<SettingsFileError> save_settings(const Settings& settings, const QString& path);

} // namespace korinte
