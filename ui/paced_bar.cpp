/*
 * Draws a progress bar from shown_ at once, while the value QProgressBar itself holds catches up
 * when pace_ runs the callback.
 */
#include "ui/paced_bar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <algorithm>

namespace korinte {

// The callback reads shown_ when it runs, so values passed over in the meantime are never set.
PacedBar::PacedBar(int interval_ms, QWidget* parent, Clock now_ms)
    : QProgressBar(parent),
      pace_(
          interval_ms, [this] { setValue(shown_); }, nullptr, std::move(now_ms)) {}

void PacedBar::show_value(int value) {
    value = std::clamp(value, minimum(), maximum());
    if (value != shown_) {
        shown_ = value;
        update();
    }
    // Back at the value already set, such as 40, 41, 40, nothing is left to tell.
    if (QProgressBar::value() == shown_)
        pace_.unchanged();
    else
        pace_.changed();
}

// As QProgressBar paints itself, with the value shown rather than the one heard.
void PacedBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.progress = shown_;
    painter.drawControl(QStyle::CE_ProgressBar, option);
}

} // namespace korinte
