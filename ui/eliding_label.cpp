/*
 * Draws a one-line text shortened when it is wider than its box, and offers the whole text as a
 * tooltip. Both rest on fits: paintEvent leaves a text that fits to QLabel, and event clears the
 * tooltip for it.
 */
#include "ui/eliding_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace korinte {

ElidingLabel::ElidingLabel(QWidget* parent, Qt::TextElideMode mode) : QLabel(parent), mode_(mode) {
    // The text is measured and elided as plain characters, so markup in it must not be
    // interpreted.
    setTextFormat(Qt::PlainText);
}

QRect ElidingLabel::text_area() const {
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

bool ElidingLabel::fits() const {
    const QRect area = text_area();
    // heightForWidth already counts margins, so it is compared with the full height, not with
    // text_area.
    if (wordWrap())
        return heightForWidth(width()) <= height();
    return fontMetrics().horizontalAdvance(text()) <= area.width();
}

QString ElidingLabel::shown_text() const {
    if (wordWrap())
        return text();
    return fontMetrics().elidedText(text(), mode_, text_area().width());
}

bool ElidingLabel::event(QEvent* event) {
    // The tooltip is settled when it is asked for, so it follows every change of text or size.
    if (event->type() == QEvent::ToolTip)
        setToolTip(fits() ? QString() : text());
    // The base class shows the tooltip, so its text must be set before this call.
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
    if (wordWrap() || fits()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, text_area(),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown_text(), foregroundRole());
}

} // namespace korinte
