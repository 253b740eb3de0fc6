/*
 * Tries a range of COM ports in turn through one SerialPort object and reports a line of text for
 * each. run_port_probe() runs the loop, probe_port() opens a port, sends a modem command and
 * judges the reply, and port_probe_line() words the outcome. A failure on one port still yields
 * its line, and the loop goes on.
 */
#include "settings/port_probe.h"

namespace korinte {

QString port_probe_line(int port_number, PortProbeOutcome outcome) {
    QString line = QStringLiteral("COM") + QString::number(port_number);
    switch (outcome) {
    case PortProbeOutcome::Unusable:
        return line + QStringLiteral(" は使えません");
    case PortProbeOutcome::Modem:
        return line + QStringLiteral(" はモデムが接続されています");
    case PortProbeOutcome::Free:
        break;
    }
    return line + QStringLiteral(" はｻﾞｳﾙｽ/Wizとの接続に利用可能です");
}

namespace {

PortProbeOutcome probe_port(SerialPort& port, int port_number, const PortProbeHooks& hooks) {
    LineSettings line;
    line.baud = 9600;
    line.parity = Parity::None;
    line.flow = FlowControl::None;
    const OpenResult opened = port.open(port_number, line);
    if (opened.kind == OpenResult::Kind::MissingOrBusy)
        return PortProbeOutcome::Unusable;
    if (!opened.ok()) {
        // A port that never opened cannot be called free, whatever the probe would read.
        hooks.show_error(QStringLiteral("エラー ") + QString::number(opened.error_code));
        port.close();
        return PortProbeOutcome::Unusable;
    }
    if (!port.write(QByteArrayLiteral("ATV1\r\n"))) {
        hooks.show_error(QStringLiteral("エラー ") + QString::number(port.last_write_error()));
        port.close();
        return PortProbeOutcome::Unusable;
    }
    // The wait must come before bytes_available(), which counts only what has already arrived.
    hooks.wait_seconds(1.0);
    const qint64 waiting = port.bytes_available();
    const QByteArray answer = waiting > 0 ? port.read(waiting) : QByteArray();
    port.close();
    // A modem that echoes sends "ATV1\r\r\nOK\r\n", so "OK" is searched for anywhere; silence or
    // other text gives Free.
    return answer.contains("OK") ? PortProbeOutcome::Modem : PortProbeOutcome::Free;
}

} // namespace

void run_port_probe(SerialPort& port, const PortProbeHooks& hooks) {
    // A connection open at this point is ended and not restored.
    if (port.is_open())
        port.close();
    for (int n = kFirstTestedPort; n <= kLastTestedPort; ++n)
        hooks.add_line(port_probe_line(n, probe_port(port, n, hooks)));
}

} // namespace korinte
