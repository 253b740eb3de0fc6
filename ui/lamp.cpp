/*
 * Draws a black-edged disc in the middle of the widget, filled with a colour that callers convert
 * from a stored value.
 */
#include "ui/lamp.h"

#include "ui/lamp_colours.h"

#include <QPainter>

namespace korinte {

QColor colour_from_bgr(quint32 bgr) {
    // Red is the low byte: 0x00FFFF00 gives red 0, green 255 and blue 255. The top byte is
    // ignored.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

Lamp::Lamp(QWidget* parent) : QWidget(parent), colour_(colour_from_bgr(kIdleColour)) {}

void Lamp::set_colour(const QColor& colour) {
    if (colour == colour_)
        return;
    colour_ = colour;
    update();
}

void Lamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colour_);
    // Two pixels less than the shorter side leave room for the outline.
    const int side = qMin(width(), height()) - 2;
    painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

} // namespace korinte
