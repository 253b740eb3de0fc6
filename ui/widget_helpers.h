#pragma once

#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <initializer_list>

#include "ui/eliding_label.h"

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
// A label for a text that may not fit its box (see ElidingLabel).
ElidingLabel* make_eliding_label(QWidget* parent, const QString& name, const QString& text,
                                 const QRect& geometry,
                                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// A captioned, raised frame. Its accessible name is its own caption (unnamed, a box inside another
// box would be read with the outer box's caption).
QGroupBox* make_box(QWidget* parent, const QString& name, const QString& caption,
                    const QRect& geometry);
// A new caption for a box made by make_box, for the eye and for assistive tools.
void set_caption(QGroupBox* box, const QString& caption);
void set_text_colour(QWidget* widget, const QColor& colour);
// Tab goes from each control to the next one given.
void set_tab_chain(std::initializer_list<QWidget*> controls);

// A list that keeps its entries in ascending order without regard to case; duplicates allowed.
QListWidget* make_sorted_list(QWidget* parent, const QString& name, const QRect& geometry);
QListWidgetItem* add_sorted_item(QListWidget* list, const QString& text);

// The number a field shows; an empty or non-numeric text reads as 0.
qint64 field_number(const QString& text);

} // namespace korinte
