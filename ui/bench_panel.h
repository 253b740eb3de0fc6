#pragma once

#include "pclink/command_buttons.h"
#include "pclink/pclink_view.h"
#include "ui/eliding_label.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>

namespace korinte {

inline constexpr int kDeviceBytesRole = Qt::UserRole + 1;

// The BENCH panel: the drive and pattern boxes, the status box, lst_file and the 21 command
// buttons. The "コマンド" box lies beyond the right edge, out of view.
class BenchPanel : public QGroupBox, public PcLinkView {
    Q_OBJECT
public:
    explicit BenchPanel(QWidget* parent);

    // lbl_response: what a command reports, in the bench's words, or the words themselves.
    void show_response(const BenchResponse& response) override;
    void set_response(const QString& text);
    void clear_file_list() override;
    void add_file_list_line(const FileListEntry& entry) override;
    void add_not_found_line() override;

    // The entry a line of lst_file stands for, with the device's raw bytes when it has them.
    static FileListEntry entry_of(const QListWidgetItem* item);
    // Adds a PC path of the send list.
    void add_send_path(const QString& path);

    QComboBox* cmb_drive() const { return cmb_drive_; }
    QComboBox* cmb_file() const { return cmb_file_; }
    ElidingLabel* lbl_response() const { return lbl_response_; }
    QListWidget* lst_file() const { return lst_file_; }
    QPushButton* cmd_cmd(int index) const { return cmd_cmd_.at(static_cast<size_t>(index)); }
    QPushButton* cmd_cmd(CommandButton button) const { return cmd_cmd(button_index(button)); }
    QPushButton* cmd_select_file() const { return cmd_select_file_; }
    QPushButton* cmd_lst_File() const { return cmd_lst_File_; }
    QPushButton* cmd_disp() const { return cmd_disp_; }
    QGroupBox* command_box() const { return command_box_; }

signals:
    void cmd_cmd_clicked(int index);
    void cmd_select_file_clicked();
    void cmd_disp_clicked();

private:
    QComboBox* cmb_drive_;
    QComboBox* cmb_file_;
    ElidingLabel* lbl_response_;
    QListWidget* lst_file_;
    std::array<QPushButton*, kCommandButtonCount> cmd_cmd_{};
    QPushButton* cmd_select_file_;
    QPushButton* cmd_lst_File_;
    QPushButton* cmd_disp_;
    QGroupBox* command_box_;
};

} // namespace korinte
