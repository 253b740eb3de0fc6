/*
 * Creates the panels' controls at fixed positions and gives them the settings the panels share.
 * Each new widget is handed to its parent, which then owns and deletes it. The label makers share
 * place_label(), and indexed buttons are made by make_button() first. A sorted list needs two
 * functions together: make_sorted_list() turns sorting on, and add_sorted_item() supplies items
 * that compare without regard to case, so a plain item added directly would not follow that order.
 */
#include "ui/widget_helpers.h"

#include <QPalette>

namespace korinte {

namespace {

// Orders list entries case-insensitively, then by exact text so the order is stable.
class CaseInsensitiveItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // QListWidget sorts through this operator. "alpha" comes before "Zed" although Z has the lower
    // code; "GAME" and "game" tie at first, and the exact comparison then puts "GAME" ahead.
    bool operator<(const QListWidgetItem& other) const override {
        const int c = text().compare(other.text(), Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return text() < other.text();
    }
};

} // namespace

QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption,
                         const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // In a QDialog a button is auto-default unless told otherwise, and Enter would then press the
    // focused one.
    button->setAutoDefault(false);
    return button;
}

QPushButton* make_indexed_button(QWidget* parent, const QString& group, int index,
                                 const QString& caption, const QRect& geometry) {
    QPushButton* button =
        make_button(parent, group + QLatin1Char('_') + QString::number(index), caption, geometry);
    button->setProperty("index", index);
    return button;
}

namespace {

// A template, so that an ElidingLabel comes back as its own type without a cast.
template <typename Label>
Label* place_label(Label* label, const QString& name, const QString& text, const QRect& geometry,
                   Qt::Alignment alignment) {
    label->setText(text);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    // Left to itself QLabel guesses the format, and a text such as "<b>A</b>" would appear as a
    // bold A.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

QLabel* make_label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                   Qt::Alignment alignment) {
    return place_label(new QLabel(parent), name, text, geometry, alignment);
}

ElidingLabel* make_eliding_label(QWidget* parent, const QString& name, const QString& text,
                                 const QRect& geometry, Qt::Alignment alignment) {
    return place_label(new ElidingLabel(parent), name, text, geometry, alignment);
}

QGroupBox* make_box(QWidget* parent, const QString& name, const QString& caption,
                    const QRect& geometry) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setAccessibleName(caption);
    return box;
}

void set_caption(QGroupBox* box, const QString& caption) {
    box->setTitle(caption);
    box->setAccessibleName(caption);
}

void set_text_colour(QWidget* widget, const QColor& colour) {
    // The widget's palette is copied, changed and set back, which keeps its other colours. Labels
    // draw with WindowText, lists and entry fields with Text.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QListWidget* make_sorted_list(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setSortingEnabled(true);
    return list;
}

QListWidgetItem* add_sorted_item(QListWidget* list, const QString& text) {
    auto* item = new CaseInsensitiveItem(text);
    // The list takes ownership and, with sorting on, puts the item at its sorted place, so the row
    // is not necessarily the last one.
    list->addItem(item);
    return item;
}

// The whole text must be a number: " 2048 " gives 2048, but "2048 B" gives 0, as does a value too
// large for qint64.
qint64 field_number(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// For {a, b, c} this links a to b, then b to c; the first control has nothing before it to link.
void set_tab_chain(std::initializer_list<QWidget*> controls) {
    QWidget* before = nullptr;
    for (QWidget* control : controls) {
        if (before)
            QWidget::setTabOrder(before, control);
        before = control;
    }
}

} // namespace korinte
