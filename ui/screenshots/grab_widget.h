#pragma once

#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace korinte::screenshots {

// Saves the widget's window as the screen shows it, frame included, once it has been painted;
// prints the file's name, or why it could not be written.
inline bool grab_widget(QWidget& widget, const QString& file) {
    QTest::qWait(300);
    const QRect frame = widget.frameGeometry();
    const QPixmap shot =
        widget.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!shot.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace korinte::screenshots
