/*
 * Collects the serial ports of the machine and the COM1 to COM8 names, prints them, and repoints a
 * COM name. Two collectors return plain records, and two formatters turn the same pair of lists
 * into tab-separated text or JSON without touching the disk. Assignment stands apart: it edits the
 * dosdevices link that a later listing reads afresh, since nothing is cached between calls.
 */
#include "cli/port_listing.h"

#include "platform/port_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPortInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace korinte::cli {

namespace {

// Free functions have no class to supply a translation context, so the texts here share
// korinte-cli; without a matching translation Qt returns the source text.
QString tr(const char* text) {
    return QCoreApplication::translate("korinte-cli", text);
}

} // namespace

// Returns eight entries in number order; a COM name without a link still appears, with link and
// link_target empty.
QList<ComPortEntry> com_port_entries(const QString& settings_folder) {
    QList<ComPortEntry> entries;
    for (int n = 1; n <= 8; ++n) {
        ComPortEntry entry;
        entry.number = n;
        const QString link = dosdevices_link_path(n, settings_folder);
        const QFileInfo info(link);
        if (info.isSymLink()) {
            entry.link = link;
            entry.link_target = info.symLinkTarget();
            // Relative targets are shown as written; symLinkTarget gives them absolute.
            const QByteArray raw = QFile::encodeName(link);
            char buffer[4096];
            // readlink adds no terminating zero, so the length is passed on explicitly. If it
            // fails, the symLinkTarget value set above stays.
            const ssize_t length = ::readlink(raw.constData(), buffer, sizeof buffer - 1);
            if (length > 0)
                entry.link_target = QFile::decodeName(QByteArray(buffer, length));
        }
        entry.device = serial_device_path(n, settings_folder);
        entry.exists = QFileInfo::exists(entry.device);
        entries.append(entry);
    }
    return entries;
}

QList<MachinePort> machine_ports(const QString& by_id_folder) {
    QList<MachinePort> ports;
    // The by-id names are links to device nodes, which QDir lists only with the System filter. A
    // folder that does not exist gives an empty list.
    const QFileInfoList by_id = QDir(by_id_folder).entryInfoList(QDir::Files | QDir::System);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        MachinePort port;
        port.path = info.systemLocation();
        // Both paths are resolved because a by-id link and a ttyUSB path meet only at the real
        // device node. There is no break: of several names for one port, the last listed wins.
        for (const QFileInfo& name : by_id)
            if (name.canonicalFilePath() == QFileInfo(port.path).canonicalFilePath())
                port.by_id = name.absoluteFilePath();
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        port.serial_number = info.serialNumber();
        ports.append(port);
    }
    return ports;
}

QString ports_text(const QList<ComPortEntry>& coms, const QList<MachinePort>& machine) {
    QString text;
    for (const ComPortEntry& com : coms) {
        // The number is filled in first; the two-string arg then replaces %2 and %3 in one pass,
        // so a percent sign in the device path is not taken for a placeholder.
        text += QStringLiteral("COM%1\t%2\t%3")
                    .arg(com.number)
                    .arg(com.device, com.exists ? tr("exists") : tr("missing"));
        if (!com.link.isEmpty())
            text += QLatin1Char('\t') + tr("link %1 -> %2").arg(com.link, com.link_target);
        else
            text += QLatin1Char('\t') + tr("default device");
        text += QLatin1Char('\n');
    }
    for (const MachinePort& port : machine) {
        // Unset fields are joined as empty strings, so the later columns keep their place.
        QStringList fields{port.path, port.by_id, port.description, port.manufacturer,
                           port.serial_number};
        text += tr("port") + QLatin1Char('\t') + fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

// The link keys are written even when empty: a default device shows as an empty link, not as an
// absent key.
QByteArray ports_json(const QList<ComPortEntry>& coms, const QList<MachinePort>& machine) {
    QJsonArray com_array;
    for (const ComPortEntry& com : coms)
        com_array.append(
            QJsonObject{{QStringLiteral("name"), QStringLiteral("COM%1").arg(com.number)},
                        {QStringLiteral("device"), com.device},
                        {QStringLiteral("exists"), com.exists},
                        {QStringLiteral("link"), com.link},
                        {QStringLiteral("link_target"), com.link_target}});
    QJsonArray machine_array;
    for (const MachinePort& port : machine)
        machine_array.append(QJsonObject{{QStringLiteral("path"), port.path},
                                         {QStringLiteral("by_id"), port.by_id},
                                         {QStringLiteral("description"), port.description},
                                         {QStringLiteral("manufacturer"), port.manufacturer},
                                         {QStringLiteral("serial_number"), port.serial_number}});
    return QJsonDocument(QJsonObject{{QStringLiteral("com_ports"), com_array},
                                     {QStringLiteral("serial_ports"), machine_array}})
        .toJson(QJsonDocument::Indented);
}

QString assign_com_port(const QString& settings_folder, int number, const QString& target) {
    // Checked before anything changes: a link is only ever replaced by one that can work.
    if (target.isEmpty())
        return tr("give the device path COM%1 is to open").arg(number);
    // Made absolute from this folder, not left for the links' folder to resolve, and not
    // resolved further: a /dev/serial/by-id name still finds the adapter after it moves.
    const QString device = QDir::cleanPath(QDir::current().absoluteFilePath(target));
    struct stat node {};
    // stat follows links, so a by-id name is judged by the device it leads to, and a dangling one
    // is refused.
    if (::stat(QFile::encodeName(device).constData(), &node) != 0)
        return tr("%1: %2").arg(device, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISCHR(node.st_mode))
        return tr("%1 is not a serial port (not a character device)").arg(device);
    const QString link = dosdevices_link_path(number, settings_folder);
    if (!QDir().mkpath(QFileInfo(link).absolutePath()))
        return tr("cannot create the folder %1").arg(QFileInfo(link).absolutePath());
    const QFileInfo existing(link);
    // exists follows the link and is false for a dangling one, so isSymLink is asked too;
    // otherwise the old link would stay and symlink would fail because the name is taken.
    if (existing.isSymLink() || existing.exists()) {
        if (!existing.isSymLink())
            return tr("%1 is not a link; it is left alone").arg(link);
        if (!QFile::remove(link))
            return tr("cannot replace %1").arg(link);
    }
    if (::symlink(QFile::encodeName(device).constData(), QFile::encodeName(link).constData()) != 0)
        return tr("cannot create %1: %2").arg(link, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

} // namespace korinte::cli
