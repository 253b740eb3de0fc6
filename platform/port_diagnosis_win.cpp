#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/port_diagnosis.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace korinte {

// Windows names its ports COMn, keeps no lock files and has no device nodes with owners and
// modes: the facts are what the system's port list says, and what an open shows.
PortFacts gather_port_facts(const QString& node, const QString& link, const QString& link_target,
                            const FactSources&) {
    PortFacts facts;
    facts.link = link;
    facts.link_target = link_target;
    facts.node = node;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.portName().compare(node, Qt::CaseInsensitive) != 0 &&
            info.systemLocation().compare(node, Qt::CaseInsensitive) != 0)
            continue;
        facts.exists = facts.char_device = facts.listed = true;
        if (info.hasVendorIdentifier()) {
            UsbAdapterFacts usb;
            usb.vendor_id =
                QStringLiteral("%1").arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'));
            usb.product_id =
                QStringLiteral("%1").arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
            usb.manufacturer = without_control_characters(info.manufacturer());
            usb.product = without_control_characters(info.description());
            usb.serial = without_control_characters(info.serialNumber());
            facts.usb = usb;
        }
    }
    facts.may_open = facts.exists;
    return facts;
}

void read_modem_lines(PortFacts& facts) {
    QSerialPort port(facts.node);
    if (!port.open(QIODevice::ReadWrite)) {
        facts.opened = false;
        facts.open_error = port.errorString();
        return;
    }
    facts.opened = true;
    const QSerialPort::PinoutSignals lines = port.pinoutSignals();
    facts.modem = ModemLines{lines.testFlag(QSerialPort::DataSetReadySignal),
                             lines.testFlag(QSerialPort::ClearToSendSignal),
                             lines.testFlag(QSerialPort::DataCarrierDetectSignal),
                             lines.testFlag(QSerialPort::RingIndicatorSignal)};
    port.close();
}

std::optional<LockFacts> parse_lock_text(const QByteArray&, const QString&) {
    return std::nullopt; // Windows locks an open port itself; there are no lock files to read
}

QString without_control_characters(const QString& text) {
    QString clean;
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            clean += c;
    return clean;
}

} // namespace korinte

#endif // Q_OS_WIN
