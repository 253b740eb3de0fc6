#pragma once

#include <QColor>
#include <QWidget>

namespace korinte {

// A small round indicator filled with one colour.
class Lamp : public QWidget {
    Q_OBJECT
public:
    explicit Lamp(QWidget* parent = nullptr);
    void set_colour(const QColor& colour);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// The stored blue-green-red value as a colour.
QColor colour_from_bgr(quint32 bgr);

} // namespace korinte
