#pragma once

#include <QString>

namespace korinte {

inline constexpr char kSettingsFileName[] = "KORINTE2.INI";
inline constexpr char kResponseFileName[] = "KORINTE.$$$";

// The program's two folders and the files formed from them, fixed at start-up.
// windows_dir holds the settings file; app_dir the working files. Both end with the separator.
struct Paths {
    QString app_dir;
    QString windows_dir;
    QString settings_path;
    QString response_path;
};

// Trims blanks and appends the native separator when it is missing.
QString with_trailing_separator(const QString& folder);

// Forms all four paths from the two folders as the platform reports them.
Paths make_paths(const QString& windows_folder, const QString& app_folder);

} // namespace korinte
