#pragma once

#include "backup/backup_view.h"
#include "datacomm/data_wizard.h"
#include "datacomm/wizard_view.h"
#include "pclink/bench_view.h"
#include "runner/command_runner.h"
#include "ui/macro_words.h"

namespace korinte {

class frm_tevo;

// The bench, the monitor's closing lines and the DISPATCH panel of the main window, as the
// command runner and the data-communication wizard see them.
class WindowViews : public BenchView, public WizardView, public BackupView {
public:
    explicit WindowViews(frm_tevo& window) : window_(window) {}

    // PcLinkView
    void show_response(const BenchResponse& response) override;
    void clear_file_list() override;
    void add_file_list_line(const FileListEntry& entry) override;
    void add_not_found_line() override;

    // BenchView
    QString drive_text() const override;
    QString pattern_text() const override;
    QList<FileListEntry> file_entries() const override;
    QList<int> selected_rows() const override;
    void move_to_row(int row) override;
    void set_row_selected(int row, bool selected) override;
    void show_step(TransferStep step, const QString& subject) override;
    // lbl_file_name as given.
    void set_file_name_line(const QString& text);
    bool pick_file(const QString& filter, qint16 filter_index, QString& chosen) override;
    void set_commands_enabled(bool enabled) override;

    // Both
    void show_panel(Panel panel) override;
    void show_status(const QString& text) override;
    void show_failure_status(const Failure& failure) override;
    void set_cancel_closing() override;

    // WizardView
    void show_steps(const WizardSteps& steps) override;
    void show_verdict(WizardVerdict verdict, int undecodable) override;
    int wizard_answer() const override;
    void set_wizard_answer(int answer) override;

    // BackupView
    const MacroWords& macro_words() const override { return macro_words_; }
    QStringList drive_items() const override;
    bool ask_yes_by_default(const QString& text, const QString& title) override;
    std::optional<QString> choose_backup_folder(const QString& start,
                                                const QStringList& candidates) override;
    void show_details(const QStringList& lines) override;

private:
    frm_tevo& window_;
    WindowMacroWords macro_words_;
};

// The window's panels attached to its session's command runner and wizard, installed behind
// its cmd_cmd buttons for as long as this object lives.
class BenchCommands {
public:
    explicit BenchCommands(frm_tevo& window);
    ~BenchCommands();
    BenchCommands(const BenchCommands&) = delete;
    BenchCommands& operator=(const BenchCommands&) = delete;

    CommandRunner& runner();
    DataWizard& wizard();

private:
    frm_tevo& window_;
    WindowViews views_;
};

} // namespace korinte
