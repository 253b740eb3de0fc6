/*
 * Works out the program's settings and working folders from the XDG variables, creates them, and
 * gathers the failures into one text that is empty when both folders are ready.
 */
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <system_error>

namespace korinte {

QString xdg_program_folder(const char* variable, const QString& home_relative_default) {
    QString base = qEnvironmentVariable(variable);
    // The XDG rules allow only absolute paths, so a relative value is ignored like an unset one.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::home().filePath(home_relative_default);
    // Cleaning drops doubled and trailing slashes, so "/data/" becomes "/data/korinte" and the
    // result ends in exactly one separator.
    QString folder = QDir::cleanPath(base + QStringLiteral("/korinte"));
    return QDir::toNativeSeparators(folder) + QDir::separator();
}

QString ensure_folder(const QString& folder) {
    std::error_code error;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::filesystem::create_directories(path, error);
    // The error code is tested, not the return value of create_directories, which is also false
    // when the folder already exists.
    if (!error && std::filesystem::is_directory(path, error))
        return {};
    if (!error)
        error = std::make_error_code(std::errc::not_a_directory);
    return folder + QStringLiteral(": ") + QString::fromStdString(error.message());
}

AppFolders locate_app_folders() {
    AppFolders folders;
    folders.settings_folder = xdg_program_folder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    folders.working_folder = xdg_program_folder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    QStringList errors;
    // The second folder is tried even when the first fails, so one start reports both problems.
    for (const QString& folder : {folders.settings_folder, folders.working_folder}) {
        const QString error = ensure_folder(folder);
        if (!error.isEmpty())
            errors << error;
    }
    folders.error = errors.join(QLatin1Char('\n'));
    return folders;
}

} // namespace korinte
