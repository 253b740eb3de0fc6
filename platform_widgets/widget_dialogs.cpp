/*
 * Builds each dialog on the stack, runs it modally with exec() and turns the outcome into a bool
 * or an optional. Nothing is kept between calls except the parent and the program title. The
 * parent is held in a QPointer, so once that widget is destroyed the dialogs open without a
 * parent. Opening a file takes three steps: configure_file_dialog prepares the dialog, exec()
 * shows it, and with_default_suffix completes the chosen name.
 */
#include "platform_widgets/widget_dialogs.h"

#include "platform_widgets/file_filters.h"
#include "platform_widgets/typed_file_name.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTreeView>

namespace korinte {

WidgetDialogs::WidgetDialogs(QWidget* parent, QString program_title)
    : parent_(parent), program_title_(std::move(program_title)) {}

QString WidgetDialogs::title_or_default(const QString& title) const {
    return title.isEmpty() ? program_title_ : title;
}

void WidgetDialogs::message(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title_or_default(title), text, QMessageBox::Ok,
                    parent_.data());
    box.exec();
}

bool WidgetDialogs::confirm(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Warning, title_or_default(title), text,
                    QMessageBox::Yes | QMessageBox::No, parent_.data());
    box.setDefaultButton(QMessageBox::No);
    // Escape and closing the box count as No, so true needs a deliberate Yes.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool WidgetDialogs::ask_yes_default(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title_or_default(title), text,
                    QMessageBox::Yes | QMessageBox::No, parent_.data());
    box.setDefaultButton(QMessageBox::Yes);
    // Enter accepts here, but Escape still answers No: dismissing the question is not consent.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> WidgetDialogs::choose_folder(const QString& title, const QString& start,
                                                    const QStringList& newest_first) {
    QFileDialog dialog(parent_.data(), title_or_default(title), start);
    // The sorting below needs Qt's own dialog, whose lists are child QTreeViews; a native dialog
    // has none to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // Only the first name is used, as the preselected folder; the rest of the list does not affect
    // the order shown.
    if (!newest_first.isEmpty())
        dialog.selectFile(newest_first.first());
    // Dated folder names sort in time order: newest first is the names in descending order.
    for (QTreeView* view : dialog.findChildren<QTreeView*>())
        view->sortByColumn(0, Qt::DescendingOrder);
    // An accepted dialog without a selection is treated like a cancel, which also keeps first()
    // off an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> WidgetDialogs::input(const QString& prompt, const QString& title,
                                            const QString& preset) {
    QInputDialog dialog(parent_.data());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title_or_default(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(preset);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting an empty line returns an empty string, not nullopt, so the caller can tell it from
    // a cancel.
    return dialog.textValue();
}

void WidgetDialogs::configure_file_dialog(QFileDialog& dialog, const OpenFileRequest& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Hides the patterns in parentheses, which any_case_pattern has turned into letter classes
    // that are hard to read.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The chosen file need not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(request.title);
    const QStringList filters = qt_name_filters(request.filters);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // value() falls back to the first filter when the index is out of range: with three
        // filters, 1 selects the second, while 3 or -1 selects the first.
        dialog.selectNameFilter(filters.value(request.initial_filter, filters.first()));
    }
    // The default suffix is added after the dialog closes (with_default_suffix): QFileDialog would
    // add it to every typed name without a dot, also to one that names an existing file.
    if (!request.initial_name.isEmpty())
        dialog.selectFile(request.initial_name);
}

std::optional<QString> WidgetDialogs::open_file(const OpenFileRequest& request) {
    QFileDialog dialog(parent_.data());
    configure_file_dialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    // The dialog may return a name that does not exist yet, so the suffix rule is applied to the
    // final path, after the user has accepted.
    return with_default_suffix(chosen.first(), request.default_suffix);
}

} // namespace korinte
