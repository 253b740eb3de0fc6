#pragma once

#include <QObject>
#include <QPointer>
#include <QPushButton>

namespace korinte {

// Enter and Esc on a panel of the main window, which is no dialog and so has no default or
// cancel button of its own. Enter presses the focused button; with the focus on anything else
// it presses the panel's default button. Esc presses the panel's cancel button. A hidden or
// disabled button takes no key.
class PanelKeys : public QObject {
public:
    explicit PanelKeys(QWidget* panel);

    // Also gives the button the default look; the previous default button loses it.
    void set_default_button(QPushButton* button);
    void set_cancel_button(QPushButton* button) { cancel_ = button; }
    QPushButton* default_button() const { return default_; }
    QPushButton* cancel_button() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool press(QPushButton* button) const;

    QWidget* panel_;
    QPointer<QPushButton> default_;
    QPointer<QPushButton> cancel_;
};

} // namespace korinte
