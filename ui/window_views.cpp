/*
 * Passes what the command runner, the wizard and the backup want shown on to the main window's
 * panels, and hands back what the user entered or chose there. WindowViews keeps no copy of the
 * lists or texts; it reads them from the widgets at each call. BenchCommands attaches one
 * WindowViews to the window's session and puts the session's runner behind the command buttons,
 * then undoes both when it is destroyed. Both classes hold a reference to the window, which must
 * outlive them.
 */
#include "ui/window_views.h"

#include "link/failure.h"
#include "pclink/command_buttons.h"
#include "ui/env_port_controls.h"
#include "ui/failure_text.h"
#include "ui/frm_tevo.h"
#include "ui/no_answer_hint.h"
#include "ui/transfer_step_text.h"
#include "ui/wizard_text.h"

namespace korinte {

namespace {

// "送信ｷｬﾝｾﾙ" has no action and "ｶﾗｻﾞｳｵｰﾌﾟﾆﾝｸﾞ" no known purpose: both stay disabled.
bool always_disabled(const ButtonRow& row) {
    return row.action == ButtonAction::kNone;
}

} // namespace

void WindowViews::show_response(const BenchResponse& response) {
    window_.pclink_view().show_response(response);
}

void WindowViews::clear_file_list() {
    window_.pclink_view().clear_file_list();
}

void WindowViews::add_file_list_line(const FileListEntry& entry) {
    window_.pclink_view().add_file_list_line(entry);
}

void WindowViews::add_not_found_line() {
    window_.pclink_view().add_not_found_line();
}

QString WindowViews::drive_text() const {
    return window_.bench_panel()->cmb_drive()->currentText();
}

QString WindowViews::pattern_text() const {
    return window_.bench_panel()->cmb_file()->currentText();
}

QList<FileListEntry> WindowViews::file_entries() const {
    // Entries come in list order, so an index into the result is also the row number that
    // move_to_row and set_row_selected take.
    const QListWidget* list = window_.bench_panel()->lst_file();
    QList<FileListEntry> entries;
    for (int row = 0; row < list->count(); ++row)
        entries.append(BenchPanel::entry_of(list->item(row)));
    return entries;
}

QList<int> WindowViews::selected_rows() const {
    const QListWidget* list = window_.bench_panel()->lst_file();
    QList<int> rows;
    // Going through the rows from the top gives ascending numbers, whatever order the user
    // selected them in.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            rows.append(row);
    return rows;
}

void WindowViews::move_to_row(int row) {
    QListWidget* list = window_.bench_panel()->lst_file();
    // item() gives null for a row outside the list, so such a row is ignored.
    if (QListWidgetItem* item = list->item(row)) {
        // NoUpdate moves only the current row. Without it the move could change the selection,
        // which selected_rows reads.
        list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
        list->scrollToItem(item);
    }
}

void WindowViews::set_row_selected(int row, bool selected) {
    if (QListWidgetItem* item = window_.bench_panel()->lst_file()->item(row))
        item->setSelected(selected);
}

void WindowViews::show_step(TransferStep step, const QString& subject) {
    set_file_name_line(transfer_step_text(step, subject));
}

void WindowViews::set_file_name_line(const QString& text) {
    window_.monitor_panel()->lbl_file_name()->setText(text);
}

bool WindowViews::pick_file(const QString& filter, qint16 filter_index, QString& chosen) {
    return window_.pick_file(filter, filter_index, chosen);
}

void WindowViews::set_commands_enabled(bool enabled) {
    BenchPanel* bench = window_.bench_panel();
    // Disabling reaches every command button, but enabling skips those without an action, so a
    // finished command does not bring them to life.
    for (const ButtonRow& row : kCommandButtons)
        bench->cmd_cmd(row.button)->setEnabled(enabled && !always_disabled(row));
    bench->cmd_select_file()->setEnabled(enabled);
    bench->cmd_lst_File()->setEnabled(enabled);
}

void WindowViews::show_panel(Panel panel) {
    window_.show_panel(panel_name(panel));
}

void WindowViews::show_failure_status(const Failure& failure) {
    // Going through show_status means that a failure worded as the no-answer line also gets its
    // hint.
    show_status(bench_failure_status(failure));
}

void WindowViews::show_status(const QString& text) {
    MonitorPanel* monitor = window_.monitor_panel();
    monitor->lbl_status()->setText(text);
    // After the closing line for a silent device, a line of what to check next.
    if (text == no_answer_status()) {
        const Settings& settings = window_.settings();
        const EnvPortControls* ports = window_.env_port_controls();
        // PORT counts from 0 and COM numbers from 1, so PORT 1 asks about COM2. Without the
        // environment panel's port controls the text stays empty, and the hint is made from the
        // settings alone.
        const QString uart =
            ports ? unlinked_machine_uart(settings.PORT + 1, ports->setup()) : QString();
        monitor->show_status_hint(no_answer_hint(settings, uart));
    } else {
        // Any other status clears the hint, or the advice for a silent device would stay under an
        // unrelated line.
        monitor->show_status_hint({});
    }
    monitor->lbl_status()->setVisible(true);
    // The line is drawn inside the bar's box, which a receive without a total hides; the closing
    // line must be seen all the same.
    monitor->p_guage()->setVisible(true);
}

void WindowViews::set_cancel_closing() {
    window_.monitor_panel()->set_cancel_closing();
}

void WindowViews::show_steps(const WizardSteps& steps) {
    window_.dispatch_panel()->p_message()->setText(wizard_instructions(steps));
}

void WindowViews::show_verdict(WizardVerdict verdict, int undecodable) {
    // The verdict uses the same status line as a transfer's end, so it also clears an old hint and
    // makes the bar's box visible.
    show_status(wizard_verdict_text(verdict, undecodable));
}

int WindowViews::wizard_answer() const {
    return window_.wizard_answer();
}

void WindowViews::set_wizard_answer(int answer) {
    window_.set_wizard_answer(answer);
}

QStringList WindowViews::drive_items() const {
    const QComboBox* drives = window_.bench_panel()->cmb_drive();
    QStringList items;
    for (int i = 0; i < drives->count(); ++i)
        items.append(drives->itemText(i));
    return items;
}

bool WindowViews::ask_yes_by_default(const QString& text, const QString& title) {
    return window_.dialogs().ask_yes_default(text, title);
}

std::optional<QString> WindowViews::choose_backup_folder(const QString& start,
                                                         const QStringList& candidates) {
    return window_.dialogs().choose_folder(QStringLiteral("レストアするバックアップの選択"), start,
                                           candidates);
}

void WindowViews::show_details(const QStringList& lines) {
    window_.show_details(lines);
}

BenchCommands::BenchCommands(frm_tevo& window) : window_(window), views_(window) {
    Session& session = window_.session();
    // One object serves as the bench, wizard and backup view. The session is handed views_ itself,
    // not a copy, so it has to be detached before views_ is destroyed.
    session.attach_views(views_, views_, window_.monitor_view(), &views_);
    // The runner is looked up at each click instead of being stored. The buttons are connected
    // only after the views are attached, so a click finds a runner in place.
    window_.set_command_runner([&session](int index) { session.runner()->cmd_cmd_Click(index); });
}

BenchCommands::~BenchCommands() {
    // The reverse of the constructor: the buttons lose their runner first, so no click can reach a
    // session without views. This body runs before views_ is destroyed.
    window_.set_command_runner({});
    window_.session().detach_views();
}

CommandRunner& BenchCommands::runner() {
    // The session's pointer is followed without a check, here and in wizard(); both count on the
    // views attached by the constructor.
    return *window_.session().runner();
}

DataWizard& BenchCommands::wizard() {
    return *window_.session().wizard();
}

} // namespace korinte
