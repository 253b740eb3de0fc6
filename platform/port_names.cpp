/*
 * Turns a COM number into a device path and manages the links in dosdevices that override the
 * defaults. Lookup, assignment and removal all take the link's name from dosdevices_link_path, so
 * they agree on one file. assign_com_port removes the old entry through unassign_com_port before
 * it makes the new link.
 */
#include "platform/port_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korinte {

QString dosdevices_link_path(int port_number, const QString& settings_folder) {
    return QDir(settings_folder).filePath(QStringLiteral("dosdevices/com%1").arg(port_number));
}

QString serial_device_path(int port_number, const QString& settings_folder) {
#ifdef Q_OS_WIN
    // Windows names its ports itself; there are no links to follow.
    Q_UNUSED(settings_folder);
    return QStringLiteral("COM%1").arg(port_number);
#else
    const QString link = dosdevices_link_path(port_number, settings_folder);
    const QFileInfo info(link);
    // exists() follows the link and is false for a dangling one, so isSymLink() is needed to catch
    // that case.
    if (info.isSymLink() || info.exists()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        // A dangling link: its target, which does not exist.
        return info.symLinkTarget().isEmpty() ? link : info.symLinkTarget();
    }
    // COM3 gives /dev/ttyS2, and below, COM6 gives /dev/ttyUSB1.
    if (port_number >= 1 && port_number <= 4)
        return QStringLiteral("/dev/ttyS%1").arg(port_number - 1);
    if (port_number >= 5 && port_number <= 8)
        return QStringLiteral("/dev/ttyUSB%1").arg(port_number - 5);
    return link;
#endif
}

QString com_port_link_target(int port_number, const QString& settings_folder) {
    const QFileInfo link(dosdevices_link_path(port_number, settings_folder));
    return link.isSymLink() ? link.symLinkTarget() : QString();
}

bool unassign_com_port(int port_number, const QString& settings_folder, QString* error) {
    const QString link = dosdevices_link_path(port_number, settings_folder);
    const QFileInfo info(link);
    // Nothing to remove counts as success, which lets assign_com_port call this without checking
    // first.
    if (!info.isSymLink() && !info.exists())
        return true;
    QFile file(link);
    if (!file.remove()) {
        if (error != nullptr)
            *error = link + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool assign_com_port(int port_number, const QString& settings_folder, const QString& target,
                     QString* error) {
    const QString link = dosdevices_link_path(port_number, settings_folder);
    if (!QDir().mkpath(QFileInfo(link).absolutePath())) {
        if (error != nullptr)
            *error = QFileInfo(link).absolutePath() + QStringLiteral(": cannot be created");
        return false;
    }
    // QFile::link does not overwrite an existing name, so the old entry has to go first. If
    // linking then fails, COMn is left without a link.
    if (!unassign_com_port(port_number, settings_folder, error))
        return false;
    QFile target_file(target);
    if (!target_file.link(link)) {
        if (error != nullptr)
            *error = link + QStringLiteral(": ") + target_file.errorString();
        return false;
    }
    return true;
}

} // namespace korinte
