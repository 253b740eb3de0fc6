#pragma once

#include "settings/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>

namespace korinte {

// The ENV panel: connection type, port and speed, the help text and the port test's frame.
// The lists are the working copy of the settings until the user saves.
class EnvPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit EnvPanel(QWidget* parent);

    // show_env_help 0: the lists take the stored settings and the help text is written.
    void put_settings(const Settings& settings);
    // show_env_help 1: the settings take the lists' selections.
    void take_settings(Settings& settings) const;
    // Infrared runs at a fixed 9600: hide the speed list and show the note instead.
    void cmb_type_Click();

    // Port test states: testing (frame shown, every button disabled), result (cmd_test enabled),
    // and back to idle through end_port_test.
    void begin_port_test();
    void add_port_line(const QString& line);
    void port_test_finished();
    void end_port_test();

    QComboBox* cmb_type() const { return cmb_type_; }
    QComboBox* cmb_port() const { return cmb_port_; }
    QComboBox* cmb_speed() const { return cmb_speed_; }
    QLabel* lbl_opt() const { return lbl_opt_; }
    QLabel* lbl_comments() const { return lbl_comments_; }
    QGroupBox* fr_test() const { return fr_test_; }
    QListWidget* lst_port() const { return lst_port_; }
    QPushButton* cmd_test() const { return cmd_test_; }
    QPushButton* cmd_env(int index) const { return cmd_env_.at(static_cast<size_t>(index)); }

    // Added in the panel's free space, clear of its fixed controls: the button beside the port
    // list that opens the ports dialog, the line that says what the selected COM port opens, and
    // the switch of the support log.
    QPushButton* cmd_ports() const { return cmd_ports_; }
    QLabel* lbl_port_device() const { return lbl_port_device_; }
    QCheckBox* chk_wire_log() const { return chk_wire_log_; }

signals:
    void cmd_env_clicked(int index);
    void cmd_ports_clicked();
    void wire_log_toggled(bool on);

private:
    QComboBox* cmb_type_;
    QComboBox* cmb_port_;
    QComboBox* cmb_speed_;
    QLabel* lbl_opt_;
    QLabel* lbl_comments_;
    QGroupBox* fr_test_;
    QListWidget* lst_port_;
    QPushButton* cmd_test_;
    std::array<QPushButton*, 4> cmd_env_{};
    QPushButton* cmd_ports_;
    QLabel* lbl_port_device_;
    QCheckBox* chk_wire_log_;
};

// The panel's help text: three sentences separated by an empty line.
QString env_help_text();

} // namespace korinte
