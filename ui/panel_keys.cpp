/*
 * Turns Enter and Esc presses that reach the panel into button clicks. The event filter picks the
 * button and press() decides whether it can be clicked; when it cannot, the key is not consumed
 * and the panel handles it as usual.
 */
#include "ui/panel_keys.h"

#include <QApplication>
#include <QKeyEvent>

namespace korinte {

PanelKeys::PanelKeys(QWidget* panel) : QObject(panel), panel_(panel) {
    // Key presses the focused control leaves unused travel up to the panel and reach this filter.
    panel->installEventFilter(this);
}

void PanelKeys::set_default_button(QPushButton* button) {
    if (default_ && default_ != button)
        default_->setDefault(false);
    default_ = button;
    if (button)
        button->setDefault(true);
}

bool PanelKeys::press(QPushButton* button) const {
    // isVisibleTo() leaves out whether the panel itself is hidden, so that is asked separately.
    if (!button || !button->isEnabled() || !button->isVisibleTo(panel_) || panel_->isHidden())
        return false;
    button->click();
    return true;
}

bool PanelKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != panel_ || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number pad carries KeypadModifier; with Shift, Ctrl or Alt the key is left
    // alone.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        // A focused button that refuses the press does not fall back to the default one.
        if (focused && panel_->isAncestorOf(focused))
            return press(focused);
        return press(default_);
    }
    case Qt::Key_Escape:
        return press(cancel_);
    default:
        return false;
    }
}

} // namespace korinte
