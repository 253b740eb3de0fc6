#include "ui/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource lives in a static library, so it must be registered by name.
static void init_icon_resource() {
    Q_INIT_RESOURCE(korinte);
}

namespace korinte {

QIcon program_icon() {
    init_icon_resource();
    QSvgRenderer renderer(QStringLiteral(":/icons/korinte.svg"));
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace korinte
