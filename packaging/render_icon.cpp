// Renders the program's SVG icon as a square PNG of a given size, for the icon theme folders.
// Usage: korinte-render-icon SVG SIZE PNG

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    // The icon holds a letter, so fonts are needed; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    bool size_ok = false;
    const int side = args.size() == 4 ? args[2].toInt(&size_ok) : 0;
    if (!size_ok || side <= 0) {
        std::fprintf(stderr, "usage: korinte-render-icon SVG SIZE PNG\n");
        return 2;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "korinte-render-icon: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(args[3], "PNG")) {
        std::fprintf(stderr, "korinte-render-icon: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
