/*
 * Words the advice for a device that stays silent, from the connection settings and, where a COM
 * port has no link of its own, the built-in serial port opened in its place.
 */
#include "ui/no_answer_hint.h"

#include "settings/settings.h"

#include <QRegularExpression>

#include <algorithm>

namespace korinte {

QString no_answer_hint(const Settings& settings, const QString& machine_uart) {
    // PORT counts from 0, so 0 is COM1.
    const QString port = QStringLiteral("COM%1").arg(settings.PORT + 1);
    // The optical link has one fixed speed; only the cable looks at SPEED, held to 0..6 before the
    // lookup.
    const QString line =
        settings.TYPE == 1 ? QStringLiteral("光通信、9600bps")
                           : QStringLiteral("ケーブル、%1bps")
                                 .arg(speed_bits_per_second(std::clamp<int>(settings.SPEED, 0, 6)));
    QString hint =
        QStringLiteral(
            "ザウルスがPCリンクで待っているか、つながっているか、環境設定の接続（%1、%2）"
            "が合っているかを確かめて下さい（korinte-cli doctor）")
            .arg(port, line);
    if (!machine_uart.isEmpty())
        hint += QStringLiteral("。%1には割り当てがないため、このパソコンのシリアルポート%2を"
                               "開きましたが、応答はありませんでした。USBアダプタなら環境設定の"
                               "「…」（シリアルポートの割り当て）で%1に割り当てて下さい")
                    .arg(port, machine_uart);
    return hint;
}

QString unlinked_machine_uart(int port_number, const PortSetup& setup) {
    if (!setup.link_target(port_number).isEmpty())
        return {};
    // Matches /dev/ttyS0 but not /dev/ttyUSB0.
    static const QRegularExpression uart(QStringLiteral("^/dev/ttyS[0-9]+$"));
    const QString device = setup.device_path(port_number);
    return uart.match(device).hasMatch() ? device : QString();
}

} // namespace korinte
