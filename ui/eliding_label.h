#pragma once

#include <QLabel>

namespace korinte {

// A label whose text may be longer than its box. On one line the text is drawn elided (in the
// middle by default, so a path keeps its start and its file name); word-wrapped it is cut as
// QLabel cuts it. Either way text() and the accessible name stay the whole text, and while it
// does not fit, the tooltip shows it whole.
class ElidingLabel : public QLabel {
public:
    explicit ElidingLabel(QWidget* parent, Qt::TextElideMode mode = Qt::ElideMiddle);

    // Whether the whole text is in view.
    bool fits() const;
    // What the box shows of the text on one line.
    QString shown_text() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect text_area() const;

    Qt::TextElideMode mode_;
};

} // namespace korinte
