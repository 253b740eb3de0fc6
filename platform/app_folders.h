#pragma once

#include <QString>

namespace korinte {

// The settings folder ($XDG_CONFIG_HOME/korinte/, default ~/.config/korinte/) and the working
// folder ($XDG_DATA_HOME/korinte/, default ~/.local/share/korinte/), both ending with the
// separator. error names the folder and the reason when one could not be created.
struct AppFolders {
    QString settings_folder;
    QString working_folder;
    QString error;
};

AppFolders locate_app_folders();

// `<base>/korinte/` for the XDG variable, or for the home-relative default when the variable is
// unset, empty or not absolute (relative XDG paths are to be ignored).
QString xdg_program_folder(const char* variable, const QString& home_relative_default);

// Creates folder and its parents; empty on success, else the folder and the cause.
QString ensure_folder(const QString& folder);

} // namespace korinte
