#include "ui/no_answer_hint.h"

#include "settings/settings.h"

#include <algorithm>

namespace korinte {

QString no_answer_hint(const Settings& settings) {
    const QString port = QStringLiteral("COM%1").arg(settings.PORT + 1);
    const QString line =
        settings.TYPE == 1 ? QStringLiteral("光通信、9600bps")
                           : QStringLiteral("ケーブル、%1bps")
                                 .arg(speed_bits_per_second(std::clamp<int>(settings.SPEED, 0, 6)));
    return QStringLiteral(
               "ザウルスがPCリンクで待っているか、つながっているか、環境設定の接続（%1、%2）"
               "が合っているかを確かめて下さい（korinte-cli doctor）")
        .arg(port, line);
}

} // namespace korinte
