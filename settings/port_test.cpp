/*
 * Sorts serial ports into unusable, answering as a modem, or free, using one SerialPort object for
 * all of them. run_port_test() closes that object if needed, then passes it to probe_port() for
 * each number and hands the worded result to add_line. Error texts go separately to show_error, so
 * a failing port can produce both a message and a line.
 */
#include "settings/port_test.h"

namespace korinte {

QString port_test_line(int port_number, PortTestOutcome outcome) {
    QString line = QStringLiteral("COM") + QString::number(port_number);
    switch (outcome) {
    case PortTestOutcome::Unusable:
        return line + QStringLiteral(" は使えません");
    case PortTestOutcome::Modem:
        return line + QStringLiteral(" はモデムが接続されています");
    case PortTestOutcome::Free:
        break;
    }
    return line + QStringLiteral(" はｻﾞｳﾙｽ/Wizとの接続に利用可能です");
}

namespace {

PortTestOutcome probe_port(SerialPort& port, int port_number, const PortTestHooks& hooks) {
    LineSettings line;
    line.baud = 9600;
    line.parity = Parity::None;
    line.flow = FlowControl::None;
    const OpenResult opened = port.open(port_number, line);
    // A missing or busy port is reported by its line alone, without show_error.
    if (opened.kind == OpenResult::Kind::MissingOrBusy)
        return PortTestOutcome::Unusable;
    if (!opened.ok()) {
        // A port that never opened cannot be called free, whatever the probe would read.
        hooks.show_error(QStringLiteral("エラー ") + QString::number(opened.error_code));
        port.close();
        return PortTestOutcome::Unusable;
    }
    if (!port.write(QByteArrayLiteral("ATV1\r\n"))) {
        hooks.show_error(QStringLiteral("エラー COM") + QString::number(port_number) +
                         QStringLiteral(" に書き込めません"));
        port.close();
        return PortTestOutcome::Unusable;
    }
    hooks.wait_seconds(1.0);
    const qint64 waiting = port.bytes_available();
    // Nothing received leaves the answer empty, which ends as Free below.
    const QByteArray answer = waiting > 0 ? port.read(waiting) : QByteArray();
    // Closing comes before the verdict, so the next number starts with a closed port.
    port.close();
    return answer.contains("OK") ? PortTestOutcome::Modem : PortTestOutcome::Free;
}

} // namespace

void run_port_test(SerialPort& port, const PortTestHooks& hooks) {
    if (port.is_open())
        port.close();
    for (int n = kFirstTestedPort; n <= kLastTestedPort; ++n)
        hooks.add_line(port_test_line(n, probe_port(port, n, hooks)));
}

} // namespace korinte
