#pragma once

#include "link/failure.h"
#include "pclink/transfer_progress.h"
#include "pclink/transfer_view.h"

#include <QList>
#include <QString>

namespace korinte {

// The file-open dialog's filter and its initial entry when a file is chosen for the send list
// ("転送ﾌｧｲﾙ選択", and the macros' "PC->ZAU").
inline QString send_list_filter() {
    return QStringLiteral("BAS File (*.BA*)|*.BA*|All Files (*.*)|*.*|");
}
inline constexpr qint16 kSendListFilterIndex = 1;

// Whether a line of lst_file is a PC path of the send list (it holds a folder separator) rather
// than a line of a device listing.
inline bool is_pc_path(const QString& line) {
    return line.contains(QLatin1Char('\\')) || line.contains(QLatin1Char('/'));
}

// What the bench's command runner needs from the window, beyond what the PC-link operations
// show: the bench's inputs and file list, the monitor's closing lines and the panels.
class BenchView : public TransferView, public TransferProgress {
public:
    // cmb_drive and cmb_file as typed.
    virtual QString drive_text() const = 0;
    virtual QString pattern_text() const = 0;

    // lst_file: its entries in list order, the rows selected (in list order), and moving the
    // list's current line to a row (scrolled into view) or changing a row's selection.
    virtual QList<FileListEntry> file_entries() const = 0;
    virtual QList<int> selected_rows() const = 0;
    virtual void move_to_row(int row) = 0;
    virtual void set_row_selected(int row, bool selected) = 0;

    // The monitor: lbl_status (written and made visible), and cmd_cancel turned into the close
    // button that leads back to the bench.
    virtual void show_status(const QString& text) = 0;
    // The closing line for what stopped a command, in the front end's words for its cause.
    virtual void show_failure_status(const Failure& failure) = 0;
    virtual void set_cancel_closing() = 0;

    // The file-open dialog; false (and an empty name) when the user cancelled.
    virtual bool pick_file(const QString& filter, qint16 filter_index, QString& chosen) = 0;

    // The bench's command buttons and the controls that change lst_file or leave the panel;
    // off while a command runs, so none can start inside it.
    virtual void set_commands_enabled(bool enabled) = 0;
};

} // namespace korinte
