#include "platform/serial_port_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace korinte {

QList<SerialPortEntry> system_serial_ports() {
    // /dev/serial/by-id holds one link per USB adapter, named after its maker, model and serial
    // number (Linux; the folder does not exist elsewhere).
    QList<QFileInfo> by_id_links =
        QDir(QStringLiteral("/dev/serial/by-id")).entryInfoList(QDir::System | QDir::Files);
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry;
        entry.path = info.systemLocation();
        entry.description = info.description();
        entry.manufacturer = info.manufacturer();
        entry.serial_number = info.serialNumber();
        const QString canonical = QFileInfo(entry.path).canonicalFilePath();
        for (const QFileInfo& link : by_id_links) {
            if (!canonical.isEmpty() && link.canonicalFilePath() == canonical) {
                entry.by_id = link.absoluteFilePath();
                break;
            }
        }
        ports << entry;
    }
    return ports;
}

} // namespace korinte
