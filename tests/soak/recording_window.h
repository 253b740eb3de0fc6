#pragma once

#include "datacomm/wizard_view.h"
#include "pclink/bench_view.h"
#include "ui/bench_response_text.h"
#include "ui/failure_text.h"
#include "ui/transfer_step_text.h"
#include "ui/wizard_text.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korinte::testing {

// The window as the command runner and the data-communication wizard see it, without widgets:
// the bench's inputs and file list, the monitor's lines and the panel in view. The wizard's start
// button counts as pressed as soon as the wizard asks.
class RecordingWindow : public BenchView, public WizardView {
public:
    // PcLinkView: the response in the window's words.
    void show_response(const BenchResponse& shown) override {
        response = bench_response_text(shown);
    }
    void clear_file_list() override {
        entries.clear();
        selected.clear();
    }
    void add_file_list_line(const FileListEntry& entry) override { entries.append(entry); }
    void add_not_found_line() override { entries.append({not_found_line_text(), {}}); }

    // BenchView
    QString drive_text() const override { return drive; }
    QString pattern_text() const override { return pattern; }
    QList<FileListEntry> file_entries() const override { return entries; }
    QList<int> selected_rows() const override { return selected; }
    void move_to_row(int row) override { current_row = row; }
    void set_row_selected(int row, bool on) override {
        selected.removeAll(row);
        if (on)
            selected.append(row);
    }
    void show_step(TransferStep step, const QString& subject) override {
        file_name_line = transfer_step_text(step, subject);
    }
    void show_status(const QString& text) override { status = text; }
    void show_failure_status(const Failure& failure) override {
        status = bench_failure_status(failure);
    }
    void set_cancel_closing() override { cancel_closing = true; }
    void show_panel(Panel shown) override { panel = panel_name(shown); }
    bool pick_file(const QString&, qint16, QString& chosen) override {
        chosen = file_to_pick;
        return !file_to_pick.isEmpty();
    }
    void set_commands_enabled(bool enabled) override { commands_enabled = enabled; }

    // WizardView
    void show_steps(const WizardSteps& steps) override {
        instructions = wizard_instructions(steps);
    }
    void show_verdict(WizardVerdict verdict, int undecodable) override {
        status = wizard_verdict_text(verdict, undecodable);
    }
    int wizard_answer() const override { return answer_on_ask; }
    void set_wizard_answer(int) override {}

    // Forgets what the last command showed, before the next one.
    void clear_shown() {
        response.clear();
        status.clear();
        file_name_line.clear();
        cancel_closing = false;
        panel = QStringLiteral("BENCH");
    }

    QString drive = QStringLiteral("S1:");
    QString pattern = QStringLiteral("*.*");
    QList<FileListEntry> entries;
    QList<int> selected;
    QString file_to_pick;
    int answer_on_ask = 1; // start

    QString response, status, file_name_line, instructions;
    QString panel = QStringLiteral("BENCH");
    int current_row = -1;
    bool cancel_closing = false;
    bool commands_enabled = true;
};

} // namespace korinte::testing
