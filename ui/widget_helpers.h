#pragma once

#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <QString>

namespace korinte {

// Controls placed absolutely (geometry in pixels, from twips_rect), named as the program knows
// them.
QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption,
                         const QRect& geometry);
// One button of a group sharing a name: objectName "<group>_<index>", property "index".
QPushButton* make_indexed_button(QWidget* parent, const QString& group, int index,
                                 const QString& caption, const QRect& geometry);
QLabel* make_label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// A captioned, raised frame.
QGroupBox* make_box(QWidget* parent, const QString& name, const QString& caption,
                    const QRect& geometry);
void set_text_colour(QWidget* widget, const QColor& colour);

// A list that keeps its entries in ascending order without regard to case; duplicates allowed.
QListWidget* make_sorted_list(QWidget* parent, const QString& name, const QRect& geometry);
QListWidgetItem* add_sorted_item(QListWidget* list, const QString& text);

// Numbers as the program shows them: one blank in front of zero or positive, a minus otherwise.
QString signed_number_text(qint64 value);
// The number a field shows; an empty or non-numeric text reads as 0.
qint64 field_number(const QString& text);

} // namespace korinte
